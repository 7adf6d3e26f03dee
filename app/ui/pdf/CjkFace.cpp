#include "app/ui/pdf/CjkFace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dorvilex::ui::pdf {
namespace {

constexpr char32_t kRadicalsFirst = 0x2E80;
constexpr char32_t kRadicalsLast = 0x2FDF;

// Big-endian reads that stay inside the bytes (0 past the end).
struct Reader {
    const QByteArray& b;
    std::uint32_t u8(qsizetype at) const { return at >= 0 && at < b.size() ? std::uint8_t(b[at]) : 0; }
    std::uint32_t u16(qsizetype at) const { return (u8(at) << 8) | u8(at + 1); }
    std::uint32_t u32(qsizetype at) const { return (u16(at) << 16) | u16(at + 2); }
};

void put16(QByteArray& out, std::uint32_t v)
{
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

struct Table {
    std::uint32_t tag, offset, length;
};

std::vector<Table> tablesAt(const Reader& r, qsizetype face)
{
    std::vector<Table> tables;
    const std::uint32_t count = r.u16(face + 4);
    if (count > 200)
        return {};
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype rec = face + 12 + 16 * qsizetype(i);
        const Table t{r.u32(rec), r.u32(rec + 8), r.u32(rec + 12)};
        if (qsizetype(t.offset) + qsizetype(t.length) > r.b.size())
            return {};
        tables.push_back(t);
    }
    return tables;
}

const Table* find(const std::vector<Table>& tables, const char (&tag)[5])
{
    const std::uint32_t want
        = (std::uint32_t(std::uint8_t(tag[0])) << 24) | (std::uint32_t(std::uint8_t(tag[1])) << 16)
          | (std::uint32_t(std::uint8_t(tag[2])) << 8) | std::uint32_t(std::uint8_t(tag[3]));
    for (const Table& t : tables)
        if (t.tag == want)
            return &t;
    return nullptr;
}

// The family names (name id 1 or 16, Windows Unicode) a face gives itself.
bool namesFamily(const Reader& r, const std::vector<Table>& tables, const QString& family)
{
    const Table* name = find(tables, "name");
    if (!name)
        return false;
    const qsizetype base = name->offset;
    const std::uint32_t count = r.u16(base + 2);
    const qsizetype strings = base + r.u16(base + 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype rec = base + 6 + 12 * qsizetype(i);
        const std::uint32_t platform = r.u16(rec), id = r.u16(rec + 6);
        if (platform != 3 || (id != 1 && id != 16))
            continue;
        const std::uint32_t length = r.u16(rec + 8), offset = r.u16(rec + 10);
        QString text;
        for (std::uint32_t k = 0; k + 1 < length; k += 2)
            text.append(QChar(char16_t(r.u16(strings + offset + k))));
        if (text == family)
            return true;
    }
    return false;
}

struct Group {
    std::uint32_t first, last, glyph;
};

// The face's Unicode map from its format 12 subtable, the radicals left out.
std::vector<Group> groupsWithoutRadicals(const Reader& r, const Table& cmap)
{
    const qsizetype base = cmap.offset;
    const std::uint32_t count = r.u16(base + 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype rec = base + 4 + 8 * qsizetype(i);
        const qsizetype sub = base + r.u32(rec + 4);
        if (r.u16(rec) != 3 || r.u16(rec + 2) != 10 || r.u16(sub) != 12)
            continue;
        const std::uint32_t n = r.u32(sub + 12);
        if (qsizetype(n) * 12 + sub + 16 > r.b.size())
            return {};
        std::vector<Group> groups;
        groups.reserve(n);
        for (std::uint32_t g = 0; g < n; ++g) {
            const qsizetype at = sub + 16 + 12 * qsizetype(g);
            Group group{r.u32(at), r.u32(at + 4), r.u32(at + 8)};
            if (group.last < kRadicalsFirst || group.first > kRadicalsLast) {
                groups.push_back(group);
                continue;
            }
            if (group.first < kRadicalsFirst)
                groups.push_back({group.first, kRadicalsFirst - 1, group.glyph});
            if (group.last > kRadicalsLast)
                groups.push_back(
                    {kRadicalsLast + 1, group.last, group.glyph + (kRadicalsLast + 1 - group.first)});
        }
        return groups;
    }
    return {};
}

QByteArray cmapOf(const std::vector<Group>& groups)
{
    QByteArray out;
    // Two records, Windows BMP and full Unicode, over the one format 12
    // subtable: without a (3, 1) record FreeType makes one up from the CFF
    // glyph names, which a CID font lacks, and Qt would take that one.
    put16(out, 0);  // version
    put16(out, 2);
    put16(out, 3);
    put16(out, 1);
    put32(out, 20);
    put16(out, 3);
    put16(out, 10);
    put32(out, 20);
    put16(out, 12);  // format 12
    put16(out, 0);
    put32(out, std::uint32_t(16 + 12 * groups.size()));
    put32(out, 0);
    put32(out, std::uint32_t(groups.size()));
    for (const Group& g : groups) {
        put32(out, g.first);
        put32(out, g.last);
        put32(out, g.glyph);
    }
    return out;
}

// A name table of our own: the face must not share its family with the
// system's copy of the collection, or Qt would set text in that one.
QByteArray nameOf(const QString& family, bool bold)
{
    const QString style = bold ? QStringLiteral("Bold") : QStringLiteral("Regular");
    const QString postscript = QString(family).remove(QLatin1Char(' ')) + QLatin1Char('-') + style;
    const std::pair<int, QString> records[]
        = {{1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postscript}};
    QByteArray strings;
    QByteArray out;
    put16(out, 0);
    put16(out, 4);
    put16(out, 6 + 12 * 4);
    for (const auto& [id, text] : records) {
        put16(out, 3);
        put16(out, 1);
        put16(out, 0x409);
        put16(out, std::uint32_t(id));
        put16(out, std::uint32_t(text.size() * 2));
        put16(out, std::uint32_t(strings.size()));
        for (QChar c : text)
            put16(strings, c.unicode());
    }
    return out + strings;
}

}  // namespace

std::optional<QString> faceWithoutRadicals(const QString& fontPath, const QString& family,
                                           const QString& folder, const QString& newFamily, bool bold)
{
    const QFileInfo source(fontPath);
    const QString target
        = QDir(folder).filePath(QString(newFamily).remove(QLatin1Char(' '))
                                + (bold ? QStringLiteral("-Bold.otf") : QStringLiteral("-Regular.otf")));
    const QFileInfo existing(target);
    if (existing.isFile() && existing.size() > 0 && existing.lastModified() >= source.lastModified())
        return target;
    QFile file(fontPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 256 * 1024 * 1024)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const Reader r{bytes};
    std::vector<qsizetype> faces;
    if (bytes.startsWith("ttcf")) {
        const std::uint32_t count = std::min<std::uint32_t>(r.u32(8), 64);
        for (std::uint32_t i = 0; i < count; ++i)
            faces.push_back(r.u32(12 + 4 * qsizetype(i)));
    } else {
        faces.push_back(0);
    }
    for (qsizetype face : faces) {
        const auto tables = tablesAt(r, face);
        if (tables.empty() || !namesFamily(r, tables, family))
            continue;
        const Table* cmap = find(tables, "cmap");
        const auto groups = cmap ? groupsWithoutRadicals(r, *cmap) : std::vector<Group>{};
        if (groups.empty())
            return std::nullopt;
        const QByteArray newCmap = cmapOf(groups);
        const QByteArray newName = nameOf(newFamily, bold);
        const Table* name = find(tables, "name");
        // A single font: the offset table, the directory, then each table on a 4-byte boundary.
        std::vector<Table> sorted = tables;
        std::sort(sorted.begin(), sorted.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
        const std::uint32_t n = std::uint32_t(sorted.size());
        std::uint32_t power = 1, log2 = 0;
        while (power * 2 <= n) {
            power *= 2;
            ++log2;
        }
        QByteArray out;
        put32(out, r.u32(face));  // sfnt version
        put16(out, n);
        put16(out, power * 16);
        put16(out, log2);
        put16(out, n * 16 - power * 16);
        std::uint32_t offset = 12 + 16 * n;
        QByteArray body;
        for (const Table& t : sorted) {
            const QByteArray data = t.tag == cmap->tag   ? newCmap
                                    : t.tag == name->tag ? newName
                                                         : bytes.mid(t.offset, t.length);
            put32(out, t.tag);
            put32(out, 0);  // checksums are not checked by the readers that load it
            put32(out, offset + std::uint32_t(body.size()));
            put32(out, std::uint32_t(data.size()));
            body.append(data);
            while (body.size() % 4)
                body.append('\0');
        }
        out.append(body);
        QDir().mkpath(folder);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSaveFile save(target);
        if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size() || !save.commit())
            return std::nullopt;
        return target;
    }
    return std::nullopt;
}

}  // namespace dorvilex::ui::pdf
