/*
 * Turns a machine's brand and control texts into a folder key, and a key into a directory under a
 * given root. Building a key rewrites unsafe text, while resolving one rewrites nothing and
 * refuses any unsafe level, so a key taken from elsewhere can fail where a built one passes.
 */
#include "app/milling/programs/ProgramFolders.h"

#include "app/core/base/BlankText.h"
#include "app/projects/files/SafeNames.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace dorvilex::milling {

std::string makerMachineFolder(bool fiveAxis) { return fiveAxis ? "VEXMOR/KWM 5AX" : "VEXMOR/KWM 3AX"; }

std::string sanitizeMillingFileName(std::string_view name)
{
    std::string out(name);
    // strchr also finds the zero that ends its set, so without the first test a zero character in
    // the name would become "_".
    for (char& c : out)
        if (c != '\0' && std::strchr("<>:\"/\\|?*", c))
            c = '_';
    return std::string(core::trimmedBlanks(out));
}

std::string millingStorageKey(std::string_view brand, std::string_view control, bool fiveAxis)
{
    const QString b = QString::fromUtf8(core::trimmedBlanks(brand)).toUpper();
    const std::string_view c = core::trimmedBlanks(control);
    if (b.isEmpty() || b == QLatin1String("VEXMOR") || c.empty())
        return makerMachineFolder(fiveAxis);
    const QString brandLevel = projects::folderComponent(b);
    const QString controlLevel
        = projects::folderComponent(QString::fromStdString(sanitizeMillingFileName(c)));
    return (brandLevel + QLatin1Char('/') + controlLevel).toStdString();
}

std::optional<QString> millingFolderUnder(const QString& root, std::string_view key, bool create)
{
    const QStringList levels = QString::fromUtf8(key).split(QLatin1Char('/'));
    QString path = root;
    for (const QString& level : levels) {
        if (!projects::isSafeName(level))
            return std::nullopt;
        path += QLatin1Char('/') + level;
    }
    // A level may be a link that leads elsewhere: the deepest level that
    // exists must resolve inside the root, before anything is made and after.
    auto staysInside = [&] {
        QString existing = path;
        // Climbs to the nearest parent that exists: when only root/FANUC is there, root/FANUC/31i
        // is judged by root/FANUC. The length test stops the climb at the root.
        while (!QFileInfo::exists(existing) && existing.size() > root.size())
            existing = QFileInfo(existing).path();
        return existing == root || projects::isInsideFolder(root, existing);
    };
    if (!staysInside())
        return std::nullopt;
    if (create && !QFileInfo(path).isDir() && (!QDir().mkpath(path) || !staysInside()))
        return std::nullopt;
    // Without create, a missing folder still gives its path.
    return path;
}

}  // namespace dorvilex::milling
