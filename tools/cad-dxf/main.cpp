// cad-dxf read FILE.dxf
// cad-dxf write FILE.json OUT.dxf
//
// Reads a DXF file and prints one JSON object (see CadDxf.h), or writes the
// entities of such a JSON object as a DXF R12 file. For tests and for
// comparing with other programs; it adds no behaviour of its own.
#include "tools/cad-dxf/CadDxf.h"

#include "app/cad/dxf/DxfReader.h"
#include "app/cad/dxf/DxfWriter.h"
#include "app/core/base/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace dorvilex;

// Reads at most `limit` bytes; a larger file is refused before it is read.
bool readFile(const std::string& path, std::size_t limit, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        error = "cannot read " + path;
        return false;
    }
    if (static_cast<std::size_t>(size) > limit) {
        error = "the file is larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
        return false;
    }
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(text.data(), size)) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

int usage()
{
    std::cerr << "usage: cad-dxf read FILE.dxf\n       cad-dxf write FILE.json OUT.dxf\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const cad::DxfReadLimits limits;
    if (command == "read" && argc == 3) {
        std::string text;
        std::string error;
        if (!readFile(argv[2], limits.maxBytes, text, error)) {
            const nlohmann::ordered_json report = {{"status", "error"},
                                                   {"error", error},
                                                   {"entities", nlohmann::ordered_json::array()},
                                                   {"texts", nlohmann::ordered_json::array()},
                                                   {"warnings", nlohmann::ordered_json::array()}};
            std::cout << report.dump() << "\n";
            std::cerr << "cad-dxf: " << error << "\n";
            return 1;
        }
        const std::string report = tools::readDxfReportText(text);
        text = std::string();
        std::cout << report << "\n";
        // The status leads the report: no need to parse it again.
        if (!report.starts_with("{\"status\":\"ok\"")) {
            std::cerr << "cad-dxf: " << nlohmann::ordered_json::parse(report)["error"].get<std::string>()
                      << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "write" && argc == 4) {
        std::string text;
        std::string error;
        if (!readFile(argv[2], limits.maxBytes, text, error)) {
            std::cerr << "cad-dxf: " << error << "\n";
            return 1;
        }
        const auto report = nlohmann::ordered_json::parse(text, nullptr, false);
        if (report.is_discarded()) {
            std::cerr << "cad-dxf: " << argv[2] << " is not JSON\n";
            return 1;
        }
        const nlohmann::ordered_json records = tools::recordsFromReport(report, error);
        if (!error.empty()) {
            std::cerr << "cad-dxf: " << error << "\n";
            return 1;
        }
        const cad::DxfWriteResult written = cad::writeDxfR12(records);
        if (!written.bytes) {
            std::cerr << "cad-dxf: " << written.error << "\n";
            return 1;
        }
        QString why;
        if (!core::writeFileAtomic(QString::fromLocal8Bit(argv[3]), QByteArray::fromStdString(*written.bytes),
                                   &why)) {
            std::cerr << "cad-dxf: " << why.toStdString() << "\n";
            return 1;
        }
        return 0;
    }
    return usage();
}
