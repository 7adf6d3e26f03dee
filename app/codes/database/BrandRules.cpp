#include "app/codes/database/BrandRules.h"

namespace dorvilex::codes {

std::string toUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string toLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool matchesBrandName(const Brand& brand, const std::string& brandWord)
{
    if (toUpper(brandWord) == "HAAS")
        return toLower(trimmed(brand.name)) == "haas" || toUpper(trimmed(brand.name)) == "HAAS";
    return toUpper(brand.name) == toUpper(brandWord);
}

bool isSystemControl(const Control& control) { return !control.isCustom; }

std::vector<Control> storedSystemControls(const std::vector<Control>& controls)
{
    std::vector<Control> out;
    for (const Control& control : controls)
        if (isSystemControl(control) && control.id)
            out.push_back(control);
    return out;
}

cnc::MachineKind seededMachineType(const std::string& brandWord, const std::string& controlName)
{
    const std::string name = toUpper(controlName);
    auto has = [&name](std::initializer_list<const char*> parts) {
        for (const char* part : parts)
            if (name.find(part) != std::string::npos)
                return true;
        return false;
    };
    const auto mill = cnc::MachineKind::mill;
    const auto lathe = cnc::MachineKind::lathe;
    // A name that says what it is wins over the brand's model rules; "FRÄS"
    // is matched in its UTF-8 form, which toUpper leaves alone.
    if (has({"FRESATRICE", "FR\xc3\x84S", "FR\xc3\xa4S", "FRAES", "MILL"}))
        return mill;
    if (has({"TORNIO", "DREH", "LATHE"}))
        return lathe;
    const std::string brand = toUpper(trimmed(brandWord));
    if (brand == "FANUC")
        return has({"0I-MF", "0I-MD", "31I-MB", "30I-MB", "31I-B5", "31I-A5"}) ? mill : lathe;
    if (brand == "HAAS")
        return has({"ST SERIES"}) ? lathe : mill;
    if (brand == "MAZAK")
        return has({"T-PLUS", "640T"}) ? lathe : mill;
    if (brand == "MITSUBISHI")
        return has({"E70", "E80"}) ? lathe : mill;
    if (brand == "OKUMA")
        return has({"GENOS", "P300M", "P200M", "P500", "7000M"}) ? mill : lathe;
    if (brand == "HEIDENHAIN")
        return has({"PILOT", "MANUALPLUS"}) ? lathe : mill;
    if (brand == "SIEMENS")
        return name == "SINUMERIK ONE" || has({"840D SL 5AX"}) ? mill : lathe;
    if (brand == "DMG MORI")
        return has({"MAPPS"}) ? lathe : mill;
    if (brand == "VEXMOR")
        return has({"KWM"}) ? mill : lathe;
    return lathe;
}

bool hasPlaceholderDescription(const Code& code)
{
    const std::string& description = code.descriptionIt;
    if (description.empty())
        return true;
    const std::string lower = toLower(description);
    if (lower == toLower(code.code) + "desc")
        return true;
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, "desc") == 0)
        return description.find(' ') == std::string::npos;
    return false;
}

bool matchesUpperCaseText(const Control& control, const std::string& wanted)
{
    return toUpper(control.name) == toUpper(wanted);
}

bool matchesUpperCaseText(const Code& code, const std::string& wanted)
{
    return toUpper(code.type) == toUpper(wanted);
}

}  // namespace dorvilex::codes
