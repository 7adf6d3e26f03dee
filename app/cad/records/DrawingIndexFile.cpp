#include "app/cad/records/DrawingIndexFile.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/services/Services.h"
#include "app/projects/files/SafeJsonFile.h"

#include <QFileInfo>
#include <QLockFile>

namespace dorvilex::cad {

using Json = nlohmann::ordered_json;

DrawingIndexFile::DrawingIndexFile(const core::Services& services, std::string fileName,
                                   std::string logPrefix)
    : m_services(services), m_fileName(std::move(fileName)), m_logPrefix(std::move(logPrefix))
{
}

DrawingIndexFile::Entries DrawingIndexFile::read(const QString& dir) const
{
    Entries out;
    const auto fail = [&](const std::string& why, bool locked) {
        out.locked = locked;
        out.problems.push_back(why);
        m_services.debugLog(m_logPrefix + why);
        return out;
    };
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(m_fileName);
    if (!QFileInfo::exists(path))
        return out;
    QString readError;
    const auto text = projects::readTextFile(path, &readError);
    if (!text)
        return fail(readError.toStdString(), true);
    projects::JsonFileDecoded decoded = projects::decodeJsonFile(*text, path, m_services);
    if (!decoded.ok())
        return fail(decoded.error.message, !decoded.error.quarantinePath.has_value());
    if (!decoded.value->is_array())
        return fail("the index is not a list",
                    !projects::quarantineCorruptJsonFile(path, *text, m_services).has_value());
    out.entries.reserve(decoded.value->size());
    for (Json& entry : *decoded.value)
        out.entries.push_back(std::move(entry));
    return out;
}

core::Result<bool> DrawingIndexFile::change(const QString& dir,
                                            const std::function<void(std::vector<Entry>&)>& edit)
{
    using R = core::Result<bool>;
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(m_fileName);
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(m_lockWaitMs))
        return R::failure("the drawings index is in use");
    const QFileInfo before(path);
    std::vector<Entry> entries;
    if (before.exists() && m_cache.path == path && m_cache.modified == before.lastModified()
        && m_cache.size == before.size()) {
        entries = m_cache.entries;
    } else {
        Entries raw = read(dir);
        if (raw.locked)
            return R::failure("the drawings index cannot be read and is not written over");
        entries.reserve(raw.entries.size());
        for (const Json& entry : raw.entries) {
            const auto id = entry.is_object() ? entry.find("id") : entry.end();
            entries.push_back({id != entry.end() && id->is_string() ? id->get<std::string>() : std::string(),
                               entry.dump()});
        }
    }
    edit(entries);
    std::string text = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += ',';
        text += entries[i].text;
    }
    text += ']';
    QString error;
    if (!core::writeFileAtomic(path, QByteArray::fromStdString(text), &error)) {
        m_cache = {};
        return R::failure(error.toStdString());
    }
    const QFileInfo after(path);
    m_cache = {path, after.lastModified(), after.size(), std::move(entries)};
    return true;
}

}  // namespace dorvilex::cad
