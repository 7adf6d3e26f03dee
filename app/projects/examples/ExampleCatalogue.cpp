/*
 * Finds the example programs for a dialect and machine kind and prepares what a card shows of
 * them. The listing walks the assets folder, turns each file into a key starting with assets/,
 * keeps those the filter accepts and takes title and description from the program's first header.
 * Folder choice and file filter work as a pair: a folder may hold files of more than one dialect,
 * and the name decides which belong.
 */
#include "app/projects/examples/ExampleCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace dorvilex::projects {

namespace {

// Keys are built from this prefix and compared as whole strings, so it has to match the keys made
// in listExamplePrograms().
const QString kRoot = QStringLiteral("assets/gcode_examples");

bool isLathe(const QString& machineKind) { return machineKind == QLatin1String("lathe"); }

QString folder(const char* name) { return kRoot + QLatin1Char('/') + QLatin1String(name); }

}  // namespace

QStringList exampleProgramFolders(cnc::EngineDialect dialect, const QString& machineKind)
{
    const bool lathe = isLathe(machineKind);
    switch (dialect) {
    case cnc::EngineDialect::fanuc:
        // Fanuc lathe programs lie directly in the root folder. The mill also searches the Siemens
        // folder, where the filter below accepts just the names ending in _fanuc.nc.
        return lathe ? QStringList{kRoot} : QStringList{folder("mill_fanuc"), folder("mill_siemens")};
    case cnc::EngineDialect::siemens:
        return {lathe ? folder("lathe_siemens") : folder("mill_siemens")};
    case cnc::EngineDialect::okuma:
        return {lathe ? folder("lathe_okuma") : folder("mill_okuma")};
    case cnc::EngineDialect::heidenhain:
        return {lathe ? folder("lathe_heidenhain") : folder("mill_heidenhain")};
    case cnc::EngineDialect::pal:
        return {lathe ? folder("lathe_pal") : folder("mill_pal")};
    }
    return {};
}

bool isExampleProgramAsset(const QString& assetKey, cnc::EngineDialect dialect, const QString& machineKind)
{
    const qsizetype slash = assetKey.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString folderPart = assetKey.left(slash);
    const QString name = assetKey.mid(slash + 1).toLower();
    // The folder must match exactly, so a file in a subfolder does not count as one of the root,
    // although the listing walks all levels. Its case matters, while the name was lowered above.
    if (!exampleProgramFolders(dialect, machineKind).contains(folderPart))
        return false;
    if (name.endsWith(QLatin1String(".md")))
        return false;
    const bool lathe = isLathe(machineKind);
    switch (dialect) {
    case cnc::EngineDialect::pal:
        return name.endsWith(QLatin1String(".pal"));
    case cnc::EngineDialect::heidenhain:
        return lathe ? name.endsWith(QLatin1String(".nc")) && !name.endsWith(QLatin1String("_fanuc.nc"))
                     : name.endsWith(QLatin1String(".h"));
    case cnc::EngineDialect::okuma:
        return name.endsWith(QLatin1String(".min"));
    case cnc::EngineDialect::siemens:
        return name.endsWith(QLatin1String(".mpf"));
    case cnc::EngineDialect::fanuc:
        if (!name.endsWith(QLatin1String(".nc")))
            return false;
        // In the root, demo_x.nc is left out while demo_fanuc_lathe.nc and names without the demo_
        // prefix stay.
        if (folderPart == kRoot)
            return !name.startsWith(QLatin1String("demo_")) || name == QLatin1String("demo_fanuc_lathe.nc");
        return folderPart.endsWith(QLatin1String("/mill_fanuc")) || name.endsWith(QLatin1String("_fanuc.nc"));
    }
    return false;
}

// The first line that matches either header form decides, wherever it stands in the program.
// Without one, the file name serves as title: a_face.nc gives "a face".
ProgramHeader parseProgramHeader(const QString& text, const QString& fileName)
{
    static const QRegularExpression ending(QStringLiteral("\\.[A-Za-z0-9]+$"));
    // %_N_FACE_MILL_MPF gives the title FACE MILL.
    static const QRegularExpression siemens(QStringLiteral("^%_N_(.+?)_(MPF|SPF)$"));
    static const QRegularExpression number(QStringLiteral("^[Oo](\\d+(?:\\.\\d+)?)\\s*(?:\\((.*)\\))?"));
    static const QRegularExpression comment(QStringLiteral("^\\((.*)\\)$"));

    // Lines are trimmed and blank ones dropped, so the "next line" used below is the next one with
    // text.
    QStringList lines;
    for (const QString& raw :
         QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
        if (const QString line = raw.trimmed(); !line.isEmpty())
            lines << line;
    QString fallback = fileName;
    fallback.remove(ending);
    fallback.replace(QLatin1Char('_'), QLatin1Char(' '));

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (const auto m = siemens.match(line); m.hasMatch()) {
            ProgramHeader header{m.captured(1).replace(QLatin1Char('_'), QLatin1Char(' ')), {}};
            // Reads the comment lines directly under the header, skips those with $PATH and takes
            // the first other one; a line of code ends the search.
            for (qsizetype j = i + 1; j < lines.size(); ++j) {
                if (!lines[j].startsWith(QLatin1Char(';')))
                    break;
                const QString body = lines[j].mid(1).trimmed();
                if (body.startsWith(QLatin1String("$PATH")))
                    continue;
                header.description = body;
                break;
            }
            return header;
        }
        if (const auto m = number.match(line); m.hasMatch()) {
            const QString note = m.captured(2).trimmed();
            ProgramHeader header{QStringLiteral("O") + m.captured(1), {}};
            if (!note.isEmpty()) {
                // O2001 (FACE) becomes "O2001 · FACE".
                header.title += QStringLiteral(" · ") + note;
            } else if (const auto rest = comment.match(line.mid(m.capturedEnd(0)).trimmed());
                       rest.hasMatch()) {
                header.description = rest.captured(1).trimmed();
            }
            // Runs also when the title already has a note: a comment alone on the next line
            // becomes the description.
            if (header.description.isEmpty() && i + 1 < lines.size())
                if (const auto next = comment.match(lines[i + 1]); next.hasMatch())
                    header.description = next.captured(1).trimmed();
            return header;
        }
    }
    return {fallback, {}};
}

std::vector<ExampleProgram> listExamplePrograms(const QString& assetRoot, cnc::EngineDialect dialect,
                                                const QString& machineKind)
{
    const QDir root(assetRoot);
    QStringList keys;
    QDirIterator it(root.filePath(QStringLiteral("gcode_examples")), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString key = QStringLiteral("assets/") + root.relativeFilePath(it.next());
        if (isExampleProgramAsset(key, dialect, machineKind))
            keys << key;
    }
    // A directory walk has no fixed order, so sorting keeps the cards in the same order from one
    // run to the next.
    std::sort(keys.begin(), keys.end());
    std::vector<ExampleProgram> out;
    out.reserve(std::size_t(keys.size()));
    for (const QString& key : keys) {
        // Drops the seven characters of assets/, since root is already that folder.
        QFile file(root.filePath(key.mid(7)));
        // A file that cannot be opened is still listed, with empty text and a title from its name.
        const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        const ProgramHeader header = parseProgramHeader(text, key.section(QLatin1Char('/'), -1));
        out.push_back({key, header.title, header.description, text});
    }
    return out;
}

QString examplePreview(const QString& text)
{
    // Trimming first keeps blank lines at either end from using up the five. Empty text gives an
    // empty preview.
    const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    QString preview = lines.mid(0, 5).join(QLatin1Char('\n'));
    if (lines.size() > 5)
        preview += QStringLiteral("\n...");
    return preview;
}

}  // namespace dorvilex::projects
