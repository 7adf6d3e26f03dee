#pragma once

#include "app/codes/database/Records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dorvilex::codes {
class BrandSeeders;
class CodesDatabase;
class SinumerikCodes;
}  // namespace dorvilex::codes

namespace dorvilex::controllers {

// The eight code lists of the selected control, by type.
struct CodeLists {
    // "G", "M", "T", "S", "F", "H", "D", "CYCLE".
    static const std::array<const char*, 8>& types();
    std::array<std::vector<codes::Code>, 8> lists;
    // Row ids of the codes the user added or edited for the control (marked in
    // the database); every other code is built in, possibly a row that all
    // controls of a brand share.
    std::set<std::int64_t> userCodeIds;

    // Null for a type that has no list.
    std::vector<codes::Code>* of(const std::string& type);
    const std::vector<codes::Code>& get(const std::string& type) const;
    std::size_t total() const;
    bool isUserCode(const codes::Code& code) const;
};

// Where the built-in codes of a control come from, chosen by its name.
enum class CodeRoute {
    fanuc,
    sinumerik,
    haas,
    mazak,
    okuma,
    heidenhain,
    dmgMori,
    mitsubishi,
    vexmor,
    pal,
    generic
};
CodeRoute codeRouteFor(const std::string& controlName, const std::string& selectedBrandName);
// The SINUMERIK model a control name asks for ("SIEMENS SINUMERIK 840D sl" -> "SINUMERIK 840D sl").
std::string siemensControlName(const std::string& controlName);

// The number after the leading letters (G05.1 -> 5, bare T -> 0).
long long codeNumber(const std::string& code);
// By number, then by lower-case text.
void sortCodes(std::vector<codes::Code>& list);
// Appends each code whose lower-case text the list does not hold yet.
void addCodesIfMissing(std::vector<codes::Code>& list, const std::vector<codes::Code>& codes);
void ensureFallbackCodes(CodeLists& lists, std::int64_t controlId);
void ensureSiemensFallbackCodes(CodeLists& lists, std::int64_t controlId);
// The DMG MORI codes of one type from the built-in tables (control id 99999).
std::vector<codes::Code> dmgMoriCodesOfType(const std::string& type);

// What the load reads from.
struct CodeSources {
    codes::CodesDatabase& database;
    codes::BrandSeeders& seeders;
    codes::SinumerikCodes& sinumerik;
};

// The code lists of a control: the built-in codes of its route, the user's own
// codes of the selected control, every list sorted. Never fails.
CodeLists loadCodesForControlName(CodeSources& sources, const std::string& controlName,
                                  const std::optional<codes::Control>& selectedControl,
                                  const std::string& selectedBrandName);
// Adds the user's codes stored for the listed control (userCodeControlIds).
void loadUserCodes(codes::CodesDatabase& database, const codes::Control& control, CodeLists& lists);
// The rows the user added or edited under the listed control's stored ids, in
// the order the control's list reads them; none on a failure (logged).
std::vector<codes::Code> userCodesOf(codes::CodesDatabase& database, const codes::Control& control);

}  // namespace dorvilex::controllers
