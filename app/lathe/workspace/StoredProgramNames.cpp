#include "app/lathe/workspace/StoredProgramNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace dorvilex::lathe::workspace {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kMaxNameLength = 120;

std::optional<Json> readJsonObject(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    Json j = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    return j;
}

std::optional<std::string> textMember(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

QStringList jsonFiles(const QString& directory)
{
    QStringList out;
    const QDir dir(directory);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(QLatin1String(".json")))
            out << dir.filePath(name);
    return out;
}

// The number of the first "[Oo](\d{4,})" in a name.
std::optional<long long> programNumber(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("[Oo](\\d{4,})"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const long long n = m.captured(1).toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

}  // namespace

std::optional<QString> safeNameComponent(const QString& text)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                           || reserved.contains(c)
                       ? QLatin1Char('_')
                       : c);
    auto edge = [](QChar c) { return c.isSpace() || c == QLatin1Char('.'); };
    while (!out.isEmpty() && edge(out.front()))
        out.remove(0, 1);
    while (!out.isEmpty() && edge(out.back()))
        out.chop(1);
    if (out.size() > kMaxNameLength) {
        out.truncate(kMaxNameLength);
        // Never half a surrogate pair at the cut.
        if (out.back().isHighSurrogate())
            out.chop(1);
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<QString> pathUnder(const QString& folder, const QString& component)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + component);
    if (!path.startsWith(root + QLatin1Char('/')) || path.size() == root.size() + 1)
        return std::nullopt;
    return path;
}

std::optional<QString> programsDirectory(const core::Folders& folders, const std::string& brand,
                                         const std::string& control)
{
    const QString root = folders.documents + QStringLiteral("/cnc_programs");
    if (brand.empty() || control.empty())
        return root + QStringLiteral("/tornio_standard");
    const auto b = safeNameComponent(QString::fromStdString(brand));
    const auto c = safeNameComponent(QString::fromStdString(control));
    if (!b || !c)
        return std::nullopt;
    const auto brandDir = pathUnder(root, *b);
    if (!brandDir)
        return std::nullopt;
    return pathUnder(*brandDir, *c);
}

std::vector<ProgramNameEntry> listProgramNames(const QString& directory)
{
    std::vector<ProgramNameEntry> out;
    for (const QString& path : jsonFiles(directory)) {
        const auto j = readJsonObject(path);
        if (!j)
            continue;
        const auto name = textMember(*j, "name");
        const auto created = textMember(*j, "created");
        if (!name || !created)
            continue;
        const QDateTime when = QDateTime::fromString(QString::fromStdString(*created), Qt::ISODateWithMs);
        if (!when.isValid())
            continue;
        out.push_back({*name, when});
    }
    std::stable_sort(out.begin(), out.end(), [](const ProgramNameEntry& a, const ProgramNameEntry& b) {
        return a.created > b.created;
    });
    return out;
}

std::string nextProgramName(const QString& directory)
{
    std::set<long long> taken;
    for (const QString& path : jsonFiles(directory)) {
        if (auto n = programNumber(QFileInfo(path).completeBaseName()))
            taken.insert(*n);
        if (const auto j = readJsonObject(path))
            if (const auto name = textMember(*j, "name"))
                if (auto n = programNumber(QString::fromStdString(*name)))
                    taken.insert(*n);
    }
    long long n = 1;
    while (taken.count(n))
        ++n;
    QString digits = QString::number(n);
    if (digits.size() < 4)
        digits = QString(4 - digits.size(), QLatin1Char('0')) + digits;
    return "O" + digits.toStdString();
}

}  // namespace dorvilex::lathe::workspace
