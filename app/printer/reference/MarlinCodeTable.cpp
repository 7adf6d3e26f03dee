/*
 * Holds the fixed table of Marlin codes and the search over it. The table is built once and never
 * changes, so a search returns pointers into it instead of copies, and callers may keep them.
 * Texts are not stored here, only key parts from which translation keys are formed; the search
 * therefore gets its titles through a callback.
 */
#include "app/printer/reference/MarlinCodeTable.h"

#include <algorithm>

namespace dorvilex::printer {

QString marlinCodeGroupKey(MarlinCodeGroup group)
{
    // Indexed by the enum's value, so the names must stay in the order of MarlinCodeGroup: fan is
    // 2 and gives "stampante.codegroup_fan". A new group needs a name here and a place in
    // kMarlinCodeGroups.
    static const char* const kNames[]
        = {"movement", "temperature", "fan", "extrusion", "tool", "program", "machine"};
    return QStringLiteral("stampante.codegroup_") + QLatin1String(kNames[static_cast<int>(group)]);
}

const std::vector<MarlinCodeEntry>& marlinCodes()
{
    using G = MarlinCodeGroup;
    // Codes in one row share a tile, a title and a note, so M18 and M84 both use
    // "stampante.code_m84". The two flags at the end are simulated, then hasNote; setting the
    // second makes the screen look up a note text for that key. Rows of a group are kept together
    // in group order, which makes the filtered order match the order on screen.
    static const std::vector<MarlinCodeEntry> table{
        {{"G0"}, "X Y Z E F", G::movement, "g0", true, false},
        {{"G1"}, "X Y Z E F", G::movement, "g1", true, false},
        {{"G4"}, "P S", G::movement, "g4", true, false},
        {{"G28"}, "X Y Z", G::movement, "g28", true, true},
        {{"G90"}, "", G::movement, "g90", true, false},
        {{"G91"}, "", G::movement, "g91", true, false},
        {{"G92"}, "X Y Z E", G::movement, "g92", true, true},
        {{"G20"}, "", G::movement, "g20", true, false},
        {{"G21"}, "", G::movement, "g21", true, false},
        {{"G29"}, "", G::movement, "g29", false, true},
        {{"M104"}, "S T", G::temperature, "m104", true, false},
        {{"M109"}, "S R T", G::temperature, "m109", true, true},
        {{"M140"}, "S", G::temperature, "m140", true, false},
        {{"M190"}, "S R", G::temperature, "m190", true, true},
        {{"M105"}, "", G::temperature, "m105", false, false},
        {{"M106"}, "S", G::fan, "m106", true, true},
        {{"M107"}, "", G::fan, "m107", true, false},
        {{"M82"}, "", G::extrusion, "m82", true, false},
        {{"M83"}, "", G::extrusion, "m83", true, false},
        {{"M600"}, "", G::extrusion, "m600", true, true},
        {{"M221"}, "S", G::extrusion, "m221", false, false},
        {{"T0", "T1"}, "", G::tool, "t", true, true},
        {{"M0", "M1", "M25"}, "", G::program, "mpause", true, false},
        {{"M2", "M30"}, "", G::program, "mend", true, true},
        {{"M117"}, "", G::program, "m117", true, true},
        {{"M73", "M75", "M76", "M77"}, "P", G::program, "mprogress", false, false},
        {{"M486"}, "S", G::program, "m486", false, false},
        {{"M17"}, "", G::machine, "m17", true, false},
        {{"M18", "M84"}, "", G::machine, "m84", true, true},
        {{"M220"}, "S", G::machine, "m220", false, false},
        {{"M400"}, "", G::machine, "m400", false, false},
        {{"M114", "M115", "M118"}, "", G::machine, "mserial", false, false},
        {{"M110", "M111", "M113"}, "N S", G::machine, "mhost", false, false},
        {{"M201", "M203", "M204", "M205"}, "X Y Z E", G::machine, "mlimits", false, false},
        {{"M92", "M207", "M208", "M209"}, "X Y Z E S F", G::machine, "msteps", false, false},
        {{"M900", "M907"}, "K S", G::machine, "mdriver", false, false},
        {{"M420"}, "S", G::machine, "m420", false, false},
        {{"M500", "M501", "M502", "M503"}, "", G::machine, "meeprom", false, false},
        {{"M862"}, "", G::machine, "m862", false, false},
    };
    return table;
}

std::vector<const MarlinCodeEntry*>
filterMarlinCodes(const QString& query, const std::function<QString(const MarlinCodeEntry&)>& title)
{
    const QString q = query.trimmed().toUpper();
    std::vector<const MarlinCodeEntry*> out;
    // all_of is true for an empty range, so the first test keeps an empty query from counting as a
    // number. Only the ASCII digits 0 to 9 qualify.
    const bool number = !q.isEmpty() && std::all_of(q.begin(), q.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    for (const MarlinCodeEntry& e : marlinCodes()) {
        const bool byCode = std::any_of(e.codes.begin(), e.codes.end(), [&](const QString& code) {
            // mid(1) drops the letter. "20" finds G20 by code but not M220, while "M10" is matched
            // as text and finds M104, M105, M106, M107 and M109.
            return number ? code.mid(1) == q : code.contains(q);
        });
        // An entry is added once, even if several of its codes and its title match. Without a
        // title callback only the codes are searched.
        if (q.isEmpty() || byCode || (title && title(e).toUpper().contains(q)))
            out.push_back(&e);
    }
    return out;
}

}  // namespace dorvilex::printer
