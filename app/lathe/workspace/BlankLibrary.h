#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe::workspace {

// A drawn raw blank: {"id", "name", "entities", "createdAt"}, each entity a
// map with "type" and "pts" (points with "x" and "z"). Members this code does
// not know are kept, so a rewrite gives back what was read.
struct BlankDrawing {
    std::string id;
    std::string name;
    nlohmann::ordered_json entities = nlohmann::ordered_json::array();
    std::string createdAt;

    // None when the map is not an object.
    static std::optional<BlankDrawing> fromJson(const nlohmann::ordered_json& j);
    nlohmann::ordered_json toJson() const;

    // The largest "x" of the drawn entities' points (dimensions left out), from 0.
    double length() const;
    // Twice the largest "z" of the same points, from 0.
    double diameter() const;

private:
    nlohmann::ordered_json m_source = nlohmann::ordered_json::object();
};

// "Ø40.0 L120.0".
std::string blankSizeText(const BlankDrawing& blank);

// What reading the library found.
struct BlankLibraryRead {
    std::vector<BlankDrawing> blanks;
    // False when the file was damaged; the readable blanks are still listed.
    bool intact = true;
    // Where the damaged file now lies; empty when it could not be moved
    // aside, and then no write may replace it.
    QString keptAside;
    std::string error;

    bool writable() const { return intact || !keptAside.isEmpty(); }
};

// "tornio_3d_config/blank_library.json" under the documents folder:
// {"version": "1.0.0", "blanks": [ … ]}, compact, rewritten whole and
// atomically. A file that cannot be read whole is set aside as
// "blank_library.json.corrotto-<yyyyMMddTHHmmss>" (the shared quarantine of
// user files) and a new file holds the blanks that could be read; while it
// cannot be set aside nothing replaces it, so one read error never turns
// into a shorter library.
class BlankLibrary {
public:
    // The services (folders, clock, log, reporter) must outlive the library.
    explicit BlankLibrary(const core::Services& services);

    QString file() const;
    BlankLibraryRead read() const;
    std::vector<BlankDrawing> load() const { return read().blanks; }
    // False (and nothing written) while a damaged file could not be set aside.
    bool save(const std::vector<BlankDrawing>& blanks) const;
    // Removes every blank with the id.
    bool remove(const std::string& id) const;
    // Replaces the blank with the same id, or adds it at the end.
    bool upsert(const BlankDrawing& blank) const;

private:
    bool write(const std::vector<BlankDrawing>& blanks) const;

    const core::Services* m_services;
};

}  // namespace dorvilex::lathe::workspace
