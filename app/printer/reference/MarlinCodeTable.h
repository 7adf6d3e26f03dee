#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace dorvilex::printer {

// The headings of the code reference, in this order.
enum class MarlinCodeGroup { movement, temperature, fan, extrusion, tool, program, machine };
inline constexpr std::array<MarlinCodeGroup, 7> kMarlinCodeGroups{
    MarlinCodeGroup::movement,  MarlinCodeGroup::temperature, MarlinCodeGroup::fan,
    MarlinCodeGroup::extrusion, MarlinCodeGroup::tool,        MarlinCodeGroup::program,
    MarlinCodeGroup::machine};

// "stampante.codegroup_" + the group's name.
QString marlinCodeGroupKey(MarlinCodeGroup group);

// One row of the reference: the code words, their parameter letters, where
// it is listed, the suffix of its texts, whether the simulated printer
// carries it out (else it only accepts it) and whether it has a note.
struct MarlinCodeEntry {
    QStringList codes;
    QString params;
    MarlinCodeGroup group;
    QString key;
    bool simulated;
    bool hasNote;

    QString titleKey() const { return QStringLiteral("stampante.code_") + key; }
    QString noteKey() const { return QStringLiteral("stampante.codenote_") + key; }
};

// The 39 entries in table order, which is also their order in each group.
const std::vector<MarlinCodeEntry>& marlinCodes();

// The entries a search finds, in table order. The query is trimmed and
// upper-cased; empty finds all. A query of digits only matches a code whose
// number is exactly it ("1": G1, M1, T1, not M104); any other query a code
// that contains it; and either finds an entry whose translated title,
// upper-cased, contains it.
std::vector<const MarlinCodeEntry*>
filterMarlinCodes(const QString& query, const std::function<QString(const MarlinCodeEntry&)>& title);

}  // namespace dorvilex::printer
