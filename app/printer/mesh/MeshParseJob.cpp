#include "app/printer/mesh/MeshParseJob.h"

#include <exception>
#include <string_view>
#include <utility>

namespace dorvilex::printer {

MeshParseOutcome parseMeshForJob(const std::string& fileName, const QByteArray& bytes,
                                 const MeshLimits& limits)
{
    MeshParseOutcome outcome;
    try {
        outcome.mesh
            = parseMeshFile(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())), limits);
    } catch (const MeshFormatException& e) {
        outcome.error = e.toString();
    } catch (const std::bad_alloc&) {
        outcome.error = "MeshFormatException: memoria esaurita";
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    return outcome;
}

core::Jobs::JobId startMeshParseJob(core::Jobs& jobs, QObject* view, const QString& fileName,
                                    QByteArray bytes, std::function<void(MeshParseOutcome)> finished,
                                    std::function<void(const core::JobProgress&)> progress)
{
    // The worker gets its own copies: QByteArray's shared data is read-only there.
    std::string name = fileName.toStdString();
    auto work = [name = std::move(name), bytes = std::move(bytes)](core::JobControl& control) {
        control.report(0.0, name);
        if (control.cancelled())
            return MeshParseOutcome{};
        MeshParseOutcome outcome = parseMeshForJob(name, bytes);
        control.report(1.0, name);
        return outcome;
    };
    return jobs.start<MeshParseOutcome>(view, std::move(work), {std::move(progress), std::move(finished)});
}

QString meshModelName(const QString& fileName)
{
    for (const auto* ext : {".stl", ".3mf"}) {
        if (fileName.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return fileName.left(fileName.size() - 4);
    }
    return fileName;
}

}  // namespace dorvilex::printer
