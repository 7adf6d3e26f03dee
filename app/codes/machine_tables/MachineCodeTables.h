#pragma once

#include "app/codes/database/Records.h"

#include <array>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace dorvilex::codes::machine {

// One row of the built-in G and M tables of the two virtual machines: the
// code, its Italian short name and description, and the machine options of
// which at least one must be present for the row to be listed (none: always).
struct MachineCodeEntry {
    const char* code;
    const char* name;
    const char* description;
    std::array<const char*, 2> requiredOptions{};

    bool needsOptions() const { return requiredOptions[0] != nullptr; }
};

std::span<const MachineCodeEntry> latheGCodeTable();
std::span<const MachineCodeEntry> latheMCodeTable();
std::span<const MachineCodeEntry> millGCodeTable();
std::span<const MachineCodeEntry> millMCodeTable();

// The lathe rows' translation keys in the namespace "lathe" (without it):
// "info_g00_desc" and "info_g00_detail"; none for a code outside the tables.
std::optional<std::string> latheTitleKey(const std::string& code);
std::optional<std::string> latheDetailKey(const std::string& code);
// The milling rows' full keys: "fresa.mcode_G43_desc", "fresa.mcode_M06_detail".
std::string millTitleKey(const std::string& code);
std::string millDetailKey(const std::string& code);

// The code with every character outside A-Z, a-z and 0-9 turned into "_" ("G68.1" → "G68_1").
std::string codeKeyPart(const std::string& code);

// What the lathe's configuration offers, from its axis letters (any case),
// a sub-spindle in place of the tailstock and a sliding headstock.
struct LatheConfiguration {
    std::vector<std::string> axisNames;
    bool subSpindle = false;
    bool slidingHeadstock = false;
};
std::set<std::string> latheActiveOptions(const LatheConfiguration& lathe);
std::set<std::string> millingActiveOptions(bool hasAAxis, bool hasBAxis);

// The rows, in table order, that need no option or one of the active ones.
std::vector<const MachineCodeEntry*> filterMachineCodes(std::span<const MachineCodeEntry> table,
                                                        const std::set<std::string>& active);

// A machine set up for a catalogue control lists that control's codes instead.
bool usesControlCodes(const std::vector<Code>& controlGCodes, const std::vector<Code>& controlMCodes);

// The lathe's model band: the control's name, else "KWL <axes>AX".
std::string latheModelLabel(const std::optional<std::string>& controlName, std::size_t axisCount);

}  // namespace dorvilex::codes::machine
