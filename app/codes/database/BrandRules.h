#pragma once

#include "app/codes/database/Records.h"

#include <string>
#include <vector>

namespace dorvilex::codes {

// The fixed rules by which the database recognises built-in brand rows, system
// controls and placeholder descriptions.

// Upper-case name equals the brand word; for HAAS the trimmed name in either case.
bool matchesBrandName(const Brand& brand, const std::string& brandWord);
bool isSystemControl(const Control& control);
// The system controls among `controls` that have a row id.
std::vector<Control> storedSystemControls(const std::vector<Control>& controls);
bool hasPlaceholderDescription(const Code& code);
bool matchesUpperCaseText(const Control& control, const std::string& wanted);
bool matchesUpperCaseText(const Code& code, const std::string& wanted);

// The machine a built-in control of a brand is made for, from its seeded name
// ("FANUC 0i-MF", "Serie 0i-TF (Tornio)", "OKUMA GENOS"); a name no rule
// knows is a lathe, the column's default.
cnc::MachineKind seededMachineType(const std::string& brandWord, const std::string& controlName);

// ASCII case conversions (the stored brand and control words are ASCII).
std::string toUpper(std::string text);
std::string toLower(std::string text);
std::string trimmed(const std::string& text);

}  // namespace dorvilex::codes
