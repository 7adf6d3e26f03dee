#include "app/cnc/panel/KeyboardLayout.h"

namespace dorvilex::cnc {
namespace {

CncKeyDef letter(const char* label, const char* corner)
{
    return CncKeyDef{QString::fromUtf8(label), label, QString::fromUtf8(corner), 12, KeyColour::standard, 1};
}
CncKeyDef plain(const char* label)
{
    return CncKeyDef{QString::fromUtf8(label), label, {}, 12, KeyColour::standard, 1};
}
CncKeyDef command(const char* label, std::string value, int size, KeyColour colour = KeyColour::standard,
                  KeyRole role = KeyRole::plain)
{
    return CncKeyDef{QString::fromUtf8(label), std::move(value), {}, size, colour, 1, role};
}
CncKeyDef blank() { return CncKeyDef{{}, {}, {}, 12, KeyColour::darkGrey, 1}; }

CncKeyDef caseKey()
{
    return CncKeyDef{QStringLiteral("/abc"), "CASE_TOGGLE", QStringLiteral("ABC"), 12, KeyColour::standard, 1,
                     KeyRole::caseToggle};
}

// The two lowest rows: cursor, page, clipboard and counter keys.
KeyRow cursorRow()
{
    return {command("←", "LEFT", 16),
            command("↑", "UP", 16),
            command("→", "RIGHT", 16),
            command("PgUp", "PAGE_UP", 8, KeyColour::teal),
            command("SEL\nALL", "SELECT_ALL", 8, KeyColour::blue),
            command("CUT", "CUT", 9, KeyColour::orange),
            command("COPY", "COPY", 9, KeyColour::green),
            command("PASTE", "PASTE", 8, KeyColour::purple),
            command("C P ↺", "RESET_CP", 8, KeyColour::cyan)};
}
KeyRow lowestRow()
{
    return {blank(),
            command("↓", "DOWN", 16),
            blank(),
            command("PgDn", "PAGE_DOWN", 8, KeyColour::teal),
            blank(),
            blank(),
            blank(),
            blank(),
            command("T C ↺", "RESET_TC", 8, KeyColour::cyan)};
}

}  // namespace

KeyLayout millingKeyboardLayout()
{
    return KeyLayout{
        {command("RESET", "RESET", 9, KeyColour::red), letter("O", "("), letter("N", ")"), letter("G", "E"),
         letter("P", "Q"), plain("7"), plain("8"), plain("9"), command("ALTER", "ALTER", 9)},
        {command("EDT", "EDT", 9, KeyColour::blue, KeyRole::wordEdit), letter("X", "A"), letter("Y", "B"),
         letter("Z", "C"), letter("I", "J"), plain("4"), plain("5"), plain("6"), command("INSERT", "\n", 9)},
        {blank(), letter("U", ","), letter("W", "K"), letter("H", "@"), letter("V", "_"), plain("1"),
         plain("2"), plain("3"), command("DELETE", "BACKSPACE", 9)},
        {caseKey(), letter("M", "#"), letter("S", "="), letter("T", "*"), letter("L", "+"), plain("-"),
         plain("0"), plain("."), blank()},
        {command("SHIFT", "SHIFT", 9, KeyColour::standard, KeyRole::shift), letter("D", "["),
         letter("R", "]"), letter("F", "&"), letter("Q", "SP"), plain("/"), command("EOB", ";", 9),
         command("CAN", "DELETE", 9), blank()},
        cursorRow(),
        lowestRow(),
    };
}

KeyLayout latheKeyboardLayout()
{
    return KeyLayout{
        {command("RESET", "RESET", 9, KeyColour::red), letter("O", "("), letter("N", ")"), letter("G", "E"),
         letter("P", "Q"), plain("7"), plain("8"), plain("9"), command("ALTER", "ALTER", 9)},
        {command("EDT", "EDT", 9, KeyColour::blue, KeyRole::wordEdit), letter("X", "A"), letter("Z", "B"),
         letter("C", "D"), letter("Y", "?"), plain("4"), plain("5"), plain("6"), command("INSERT", "\n", 9)},
        {blank(), letter("U", ","), letter("W", "J"), letter("H", "@"), letter("V", "_"), plain("1"),
         plain("2"), plain("3"), command("DELETE", "BACKSPACE", 9)},
        {caseKey(), letter("M", "#"), letter("S", "="), letter("T", "*"), letter("L", "+"), plain("-"),
         plain("0"), plain("."), blank()},
        {command("SHIFT", "SHIFT", 9, KeyColour::standard, KeyRole::shift), letter("I", "["),
         letter("K", "]"), letter("R", "&"), letter("F", "SP"), plain("/"), command("EOB", ";", 9),
         command("CAN", "DELETE", 9), blank()},
        cursorRow(),
        lowestRow(),
    };
}

}  // namespace dorvilex::cnc
