/*
 * Decides which texts may serve as a file or folder name and keeps built paths inside their
 * folder. nameProblem refuses a name with a reason, while folderComponent and drawingPdfFileName
 * repair it instead. childPath joins the two concerns: it checks the name first and then asks
 * isInsideFolder where the path really leads. The rules are those of Windows on every platform, so
 * a name can move between systems.
 */
#include "app/projects/files/SafeNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dorvilex::projects {
namespace {

// Control characters and the signs Windows refuses. The separators are left to isSeparator, so
// that nameProblem can give them a reason of their own.
bool isForbidden(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F)
        return true;
    switch (u) {
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        return false;
    }
}

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// Windows opens the device, not a file, for these names with any extension.
bool isReservedDeviceName(const QString& text)
{
    // Only the part before the first dot counts: "NUL.tar.gz" gives "nul", and "con .txt" gives
    // "con" after trimming.
    const QString stem = text.section(QLatin1Char('.'), 0, 0).trimmed().toLower();
    static const QStringList plain{QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                                   QStringLiteral("nul")};
    if (plain.contains(stem))
        return true;
    // Matches com1 to com9 and lpt1 to lpt9; "com0" and "com10" are ordinary names. The size check
    // also keeps at(3) in range.
    if (stem.size() == 4 && (stem.startsWith(QLatin1String("com")) || stem.startsWith(QLatin1String("lpt"))))
        return stem.at(3) >= QLatin1Char('1') && stem.at(3) <= QLatin1Char('9');
    return false;
}

// Qt returns an empty canonical path for something that does not exist. The absolute path is then
// only cleaned of "." and "..", with links left unresolved.
QString canonicalOrAbsolute(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

std::optional<NameProblem> nameProblem(const QString& text)
{
    if (text.trimmed().isEmpty())
        return NameProblem::empty;
    // Has to come before the check for a trailing dot, which would also match these two and give
    // the wrong reason.
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return NameProblem::dotName;
    // The first bad character decides the reason: "a:b/c" is a forbidden character, "a/b:c" a
    // separator.
    for (QChar c : text) {
        if (isSeparator(c))
            return NameProblem::separator;
        if (isForbidden(c))
            return NameProblem::forbiddenCharacter;
    }
    // A lone surrogate cannot be written as UTF-8 and would change on the way to disk.
    if (!text.isValidUtf16())
        return NameProblem::forbiddenCharacter;
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' ')))
        return NameProblem::trailingDotOrSpace;
    if (isReservedDeviceName(text))
        return NameProblem::reservedName;
    // The limit is in UTF-8 bytes, not characters: "è" counts as two.
    if (text.toUtf8().size() > kMaxComponentBytes)
        return NameProblem::tooLong;
    return std::nullopt;
}

// Always returns a non-empty name: "a/b:c" becomes "a_b_c". Different inputs can give the same
// result, so it does not keep names unique.
QString folderComponent(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete surrogate pair is copied as one character; a lone half falls through and
        // becomes "_".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
            continue;
        }
        const bool bad = isSeparator(c) || isForbidden(c) || c.isSurrogate();
        out.append(bad ? QChar(QLatin1Char('_')) : c);
    }
    out = out.trimmed();
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    while (out.toUtf8().size() > kMaxComponentBytes) {
        out.chop(1);
        // Cutting one unit may split a pair, so the orphaned first half goes too.
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
    }
    out = out.trimmed();
    // A text of dots and blanks, such as "...", has nothing left by now.
    if (out.isEmpty())
        return QStringLiteral("_");
    // "aux.log" becomes "_aux.log", which no longer names a device.
    if (out == QLatin1String(".") || out == QLatin1String("..") || isReservedDeviceName(out))
        out.prepend(QLatin1Char('_'));
    return out;
}

// A blank name gives "Disegno.pdf", and "A/B" gives "A_B.pdf".
QString drawingPdfFileName(const QString& name)
{
    QString base = name.trimmed().isEmpty() ? QStringLiteral("Disegno") : name;
    for (QChar& c : base) {
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // A name that is still refused goes through folderComponent, which turns "con" into "_con".
    if (!isSafeName(base + QStringLiteral(".pdf")))
        base = folderComponent(base);
    return base + QStringLiteral(".pdf");
}

// Links are resolved before comparing, so a link in the folder that points elsewhere does not
// count as inside. The folder itself does not count either.
bool isInsideFolder(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString root = canonicalOrAbsolute(folder);
    const QFileInfo info(path);
    // A file not written yet: its folder must resolve inside, and its own name
    // is one component by construction of every caller.
    const QString resolved
        = info.exists() ? info.canonicalFilePath()
                        : canonicalOrAbsolute(info.absolutePath()) + QLatin1Char('/') + info.fileName();
    if (resolved.isEmpty())
        return false;
    // The closing "/" keeps "/data/ab" from passing as a child of "/data/a". A root such as "/"
    // already has it.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return resolved.startsWith(prefix) && resolved.size() > prefix.size();
}

std::optional<QString> childPath(const QString& folder, const QString& name, const QString& suffix)
{
    // The name is checked alone as well, because a suffix can hide a problem: ".." with ".json" no
    // longer looks like a dot name.
    if (!isSafeName(name) || !isSafeName(name + suffix))
        return std::nullopt;
    const QString path = folder + QLatin1Char('/') + name + suffix;
    if (!isInsideFolder(folder, path))
        return std::nullopt;
    // The path is built on the folder as given, not on its resolved form.
    return path;
}

bool sameFileBytes(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    // Comparing sizes first avoids loading files that cannot be equal. A file that does not open
    // gives false, so false does not prove a difference.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    return fa.readAll() == fb.readAll();
}

}  // namespace dorvilex::projects
