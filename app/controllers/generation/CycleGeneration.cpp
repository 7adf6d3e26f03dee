// Tapping and drilling cycles and subprogram calls. They read no options, check
// nothing and cannot fail.
//
// Where a form names a reference plane or a surface, the work plane is Z0: set-up
// clearances and retract planes lie above it, the depth below it, and a
// HEIDENHAIN cycle is called at its hole position (Q203 is the surface, Q204 the
// second set-up clearance, never a coordinate). On the ISO controls a comment
// stands in round brackets: a ';' ends the block there.

#include "app/controllers/generation/CodeWords.h"
#include "app/controllers/generation/ControlCodes.h"

#include "app/core/base/NumberText.h"
#include "app/dialects/expression/DialectExpression.h"

#include <cctype>
#include <cmath>

namespace dorvilex::controllers {

namespace {

using core::formatFixed;
using Json = nlohmann::ordered_json;

// The set-up clearance of the HEIDENHAIN tapping cycles, and their second one.
constexpr double kTapClearance = 2.0;
constexpr double kSecondClearance = 50.0;

std::string isoWords(double x, double y, double depth)
{
    return coordinateWord("X", x) + " " + coordinateWord("Y", y) + " " + coordinateWord("Z", depth);
}

}  // namespace

std::string ControlCodes::generateTappingCycle(long long spindleSpeed, double x, double y, double depth,
                                               double pitch) const
{
    const double feed = static_cast<double>(spindleSpeed) * pitch;
    const std::string speed = "S" + std::to_string(spindleSpeed);
    auto sv = [&](double v) { return siemensValue(m_model, v); };
    auto fxy = [&] { return siemensNumberWord(m_model, "X", x) + " " + siemensNumberWord(m_model, "Y", y); };
    auto gxy = [&] { return fixedParamWord("X", x) + " " + fixedParamWord("Y", y); };
    // The retract plane 5 mm above the surface, the reference plane on it.
    const double rtp = 5.0;
    const double rfp = 0.0;
    // CYCLE84(RTP, RFP, SDIS, DP, DPR, DTB, SDAC, MPIT, PIT, …): a SINUMERIK cycle takes its
    // parameters by position, an empty slot keeping its default.
    auto namedSiemens = [&](const std::string& sdac, int pitchDecimals) {
        return speed + " M3\nG0 " + fxy() + "\nCYCLE84(" + sv(rtp) + ", " + sv(rfp) + ", 2, " + sv(depth)
               + ", , 0.5, " + sdac + ", , " + formatFixed(pitch, pitchDecimals) + ")";
    };
    auto shortSiemens = [&](int pitchDecimals) {
        return speed + " M3\nG0 " + gxy() + "\nCYCLE84(" + formatFixed(rtp, 2) + ", , , "
               + formatFixed(depth, 2) + ", , , , , " + formatFixed(pitch, pitchDecimals) + ")";
    };
    auto cycle206 = [&] {
        return cycleDefinitionBlock(206, "TAPPING",
                                    {{"Q200", kTapClearance},
                                     {"Q201", depth},
                                     {"Q206", feed},
                                     {"Q211", 0.0},
                                     {"Q203", 0.0},
                                     {"Q204", kSecondClearance}})
               + "\n" + klartextRapidTo(x, y) + "\nCYCL CALL";
    };

    // An ISO tap follows its spindle: F is the pitch in feed per revolution
    // (G95 on a mill, G99 on a lathe), or pitch × S in feed per minute (G94),
    // and the block carries the speed it was worked out for.
    switch (m_forms->tap) {
    case TapForm::latheThread:
        return "G32 Z" + formatFixed(depth, 3) + " F" + formatFixed(pitch, 3);
    case TapForm::latheAxial:
        return "G99 G84 Z" + formatFixed(depth, 3) + " R2.0 F" + formatFixed(pitch, 3) + " " + speed;
    case TapForm::isoPitchFeed:
        return "G95 G84 " + coordinateWord("X", x) + " " + coordinateWord("Y", y) + " Z"
               + formatFixed(depth, 3) + " R2.0 F" + formatFixed(pitch, 3) + " " + speed;
    case TapForm::isoFeedPerMinute:
        return "G94 G84 " + isoWords(x, y, depth) + " F" + formatFixed(feed, 0) + " " + speed;
    case TapForm::isoFeedOneDecimal:
        return "G94 G84 " + isoWords(x, y, depth) + " F" + formatFixed(feed, 1) + " " + speed;
    case TapForm::isoRFive:
        return "G94 G84 " + isoWords(x, y, depth) + " " + coordinateWord("R", 5.0) + " F"
               + formatFixed(feed, 1) + " " + speed;
    case TapForm::isoRTwo:
        return "G94 G84 " + isoWords(x, y, depth) + " " + coordinateWord("R", 2.0) + " F"
               + formatFixed(feed, 3) + " " + speed;
    case TapForm::isoTwoDecimals:
        return "G94 G84 X" + formatFixed(x, 2) + " Y" + formatFixed(y, 2) + " Z" + formatFixed(depth, 2)
               + " F" + formatFixed(feed, 0) + " " + speed;
    case TapForm::latheXZ:
        return "G99 G84 " + coordinateWord("X", x) + " " + coordinateWord("Z", depth) + " F"
               + formatFixed(pitch, 3) + " " + speed;
    case TapForm::latheXZR:
        // An OSP lathe taps on the axis with synchronised passes: in at the
        // pitch, the spindle reversed, out again from the retract plane R5.
        return "G00 " + coordinateWord("X", x) + " " + coordinateWord("Z", 5.0) + "\nG97 " + speed
               + " M03\nG95\nG33 " + coordinateWord("Z", depth) + " F" + formatFixed(pitch, 3) + "\nM04\nG33 "
               + coordinateWord("Z", 5.0) + " F" + formatFixed(pitch, 3) + "\nM03";
    case TapForm::edm:
        return "(EDM - No tapping cycle available)";
    case TapForm::conversationalFixed:
        return "CYCL DEF 206 TAPPING\n  Q200=2 ;SET-UP CLEARANCE\n  Q201=" + formatFixed(-std::fabs(depth), 3)
               + " ;DEPTH\n  Q206=" + trimNumber(formatFixed(feed, 3))
               + " ;FEED RATE FOR PLUNGING\n  Q211=0 ;DWELL TIME AT BOTTOM\n  Q203=+0 ;SURFACE COORDINATE\n"
                 "  Q204=50 ;2ND SET-UP CLEARANCE\nCYCL CALL";
    case TapForm::conversationalRigid:
        // Klartext's rigid tapping, the cycle that takes the pitch (Q239).
        return cycleDefinitionBlock(207, "RIGID TAPPING NEW",
                                    {{"Q200", kTapClearance},
                                     {"Q201", depth},
                                     {"Q239", pitch},
                                     {"Q203", 0.0},
                                     {"Q204", kSecondClearance}})
               + "\n" + klartextRapidTo(x, y) + "\nCYCL CALL";
    case TapForm::conversational206:
        return cycle206();
    case TapForm::conversational206WithSpindle:
        return heidenhainSpindleCommand("CW", spindleSpeed) + "\n" + cycle206();
    case TapForm::sinumerikPositionalLong:
        // With the tapping and the retract speed (SST, SST1) after the pitch.
        return "CYCLE84(" + formatFixed(rtp, 3) + ", 0, 2, " + formatFixed(-std::fabs(depth), 3)
               + ", , 0, 3, , " + formatFixed(pitch, 3) + ", 0, " + std::to_string(spindleSpeed) + ", "
               + std::to_string(spindleSpeed) + ")";
    case TapForm::sinumerikCoordinates:
        return "G0 X" + formatFixed(x, 3) + " Y" + formatFixed(y, 3) + "\nCYCLE84(" + formatFixed(rtp, 3)
               + ", " + formatFixed(rfp, 3) + ", 2, " + formatFixed(depth, 3) + ", , , , , "
               + core::formatDouble(pitch) + ")";
    case TapForm::sinumerikNamed:
        return namedSiemens("", 3);
    case TapForm::sinumerikNamedSdac:
        return namedSiemens("3", 3);
    case TapForm::sinumerikNamedSdacFinePitch:
        return namedSiemens("3", 5);
    case TapForm::sinumerikShort:
        return shortSiemens(2);
    case TapForm::sinumerikShortPitchOneDecimal:
        return shortSiemens(1);
    case TapForm::sinumerikPositionalShort:
        return speed + " M3\nG0 " + fxy() + "\nCYCLE84(" + formatFixed(rtp, 3) + ", " + formatFixed(rfp, 3)
               + ", 2, " + formatFixed(depth, 3) + ", , 0.5, , , " + formatFixed(pitch, 3) + ")";
        +", 2, " + formatFixed(depth, 3) + ", 0.5, " + formatFixed(pitch, 3) + ")";
    }
    return {};
}

std::string ControlCodes::generateDrillingCycle(double x, double y, double z, double r, double f) const
{
    auto sv = [&](double v) { return siemensValue(m_model, v); };
    const std::string iso
        = "G81 " + coordinateWord("X", x) + " " + coordinateWord("Y", y) + " Z" + formatFixed(z, 3);
    auto klartext = [&](int number, bool peck) {
        CycleParameters parameters = {{"Q200", r}, {"Q201", z}, {"Q206", f}};
        if (peck) {
            parameters.emplace_back("Q202", 2.0);
            parameters.emplace_back("Q210", 0.0);
        }
        parameters.emplace_back("Q203", 0.0);
        parameters.emplace_back("Q204", kSecondClearance);
        return cycleDefinitionBlock(number, "DRILLING", parameters) + "\n" + klartextRapidTo(x, y)
               + "\nCYCL CALL";
    };
    // The reference plane of a SINUMERIK cycle is the surface.
    const double rfp = 0.0;
    const double whole = std::round(f);
    const std::string latheFeedPerMinute = upper(m_brand) == "OKUMA" ? "G94\n" : "G98\n";

    switch (m_forms->drill) {
    case DrillForm::sinumerikNamed:
        return "G0 " + siemensNumberWord(m_model, "X", x) + " " + siemensNumberWord(m_model, "Y", y)
               + "\nCYCLE81(" + sv(r) + ", " + sv(rfp) + ", 2, " + sv(z) + ", , 0.1)";
    case DrillForm::sinumerikShort:
        return "G0 " + fixedParamWord("X", x) + " " + fixedParamWord("Y", y) + "\nCYCLE81("
               + formatFixed(r, 2) + ", , , " + formatFixed(z, 2) + ")";
    case DrillForm::sinumerikPositional:
        return "G0 " + siemensNumberWord(m_model, "X", x) + " " + siemensNumberWord(m_model, "Y", y)
               + "\nCYCLE81(" + formatFixed(r, 3) + ", " + formatFixed(rfp, 3) + ", 2, " + formatFixed(z, 3)
               + ", , " + formatFixed(0.1, 2) + ")";
    case DrillForm::klartext200:
        return klartext(200, false);
    case DrillForm::klartext200Peck:
        return klartext(200, true);
    case DrillForm::klartextFixed:
        return "CYCL DEF 200 DRILLING\n  Q200=" + formatFixed(r, 3) + " ;SET-UP CLEARANCE\n  Q201="
               + formatFixed(-std::fabs(z), 3) + " ;DEPTH\n  Q206=" + formatFixed(f, 0)
               + " ;FEED RATE FOR PLUNGING\n  Q211=0 ;DWELL TIME AT BOTTOM\n  Q208=99999 ;RETRACT FEED RATE\n"
                 "  Q203=+0 ;SURFACE COORDINATE\n  Q204=50 ;2ND SET-UP CLEARANCE\nCYCL CALL";
    case DrillForm::isoBase:
        return iso + " R" + formatFixed(r, 3) + " F" + formatFixed(f, 0);
    case DrillForm::isoFeedOneDecimal:
        return iso + " R" + formatFixed(r, 3) + " F" + formatFixed(f, 1);
    case DrillForm::isoFeedWholeOrOneDecimal:
        return iso + " R" + formatFixed(r, 3) + " F" + formatFixed(f, f == whole ? 0 : 1);
    case DrillForm::isoTwoDecimals:
        return "G81 X" + formatFixed(x, 2) + " Y" + formatFixed(y, 2) + " Z" + formatFixed(z, 2) + " R"
               + formatFixed(r, 2) + " F" + formatFixed(f, 0);
    // The lathe forms: a lathe feeds per revolution unless told otherwise,
    // and the drill's feed is per minute, so the cycle sets that mode first
    // (G98, OSP's G94).
    case DrillForm::isoNoY:
        return latheFeedPerMinute + "G81 " + coordinateWord("X", x) + " " + coordinateWord("Z", z) + " "
               + coordinateWord("R", r) + " F" + formatFixed(f, 0);
    case DrillForm::latheAxial:
        return latheFeedPerMinute + "G74 Z" + formatFixed(z, 3) + " R" + formatFixed(r, 3) + " F"
               + formatFixed(f, 3);
    case DrillForm::edm:
        return iso + " R" + formatFixed(r, 3) + " F" + formatFixed(f, 1) + " (EDM drilling)";
    case DrillForm::aiEdm:
        return iso + " R" + formatFixed(r, 4) + " F" + formatFixed(f, 2) + " (AI EDM drilling)";
    case DrillForm::cycle81Depth:
        return "CYCLE81(" + formatFixed(r, 3) + ", 0, 2, " + formatFixed(-std::fabs(z), 3) + ")";
    case DrillForm::cycle81Coordinates:
        return "G0 X" + formatFixed(x, 3) + " Y" + formatFixed(y, 3) + "\nCYCLE81(" + formatFixed(r, 3) + ", "
               + formatFixed(rfp, 3) + ", 2, " + formatFixed(z, 3) + ")";
    }
    return {};
}

namespace {

bool startsWithR(const std::string& name) { return !name.empty() && (name[0] == 'R' || name[0] == 'r'); }

std::string sinumerikCall(const std::string& program, const Json& arguments, bool onlyR)
{
    std::string list;
    if (arguments.is_object())
        for (const auto& [name, value] : arguments.items()) {
            if (onlyR && !startsWithR(name))
                continue;
            list += (list.empty() ? "" : ", ") + name + "=" + plainText(value);
        }
    return list.empty() ? program : program + "(" + list + ")";
}

}  // namespace

namespace {

// The number of an "O1001" program: the call's P (or CALL O) word takes the
// number, never a second O.
std::string programNumber(const std::string& program)
{
    if (program.size() > 1 && (program[0] == 'O' || program[0] == 'o') && program[1] >= '0'
        && program[1] <= '9')
        return program.substr(1);
    return program;
}

// "O1001": an ISO program number, the O and digits only.
bool isProgramNumber(const std::string& program)
{
    return program.size() > 1 && (program[0] == 'O' || program[0] == 'o')
           && program.find_first_not_of("0123456789", 1) == std::string::npos;
}

// An OSP subprogram's name is O, a letter, then letters or digits: a
// program number is called by its name with an S after the O, and the line
// says so, since the user gave the number. A name keeps its own O.
std::string ospCall(const std::string& program, const std::string& words)
{
    const bool number = isProgramNumber(program);
    const bool named = program.size() > 1 && (program[0] == 'O' || program[0] == 'o')
                       && std::isalpha(static_cast<unsigned char>(program[1]));
    const std::string name
        = number ? "OS" + program.substr(1) : (named ? upper(program) : "O" + upper(program));
    std::string line = "CALL " + name;
    if (!words.empty())
        line += " " + words;
    if (number)
        line += " (" + upper(program) + " NAMED " + name + ")";
    return line;
}

// The makers' SINUMERIK-based models write its cycles.
bool writesSinumerikCycles(const ControllerModel& forms)
{
    switch (forms.tap) {
    case TapForm::sinumerikPositionalLong:
    case TapForm::sinumerikCoordinates:
    case TapForm::sinumerikNamed:
    case TapForm::sinumerikNamedSdac:
    case TapForm::sinumerikNamedSdacFinePitch:
    case TapForm::sinumerikShort:
    case TapForm::sinumerikShortPitchOneDecimal:
    case TapForm::sinumerikPositionalShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string ControlCodes::generateSubprogramCall(const std::string& name, const Json& arguments) const
{
    const bool hasArguments = arguments.is_object() && !arguments.empty();
    const std::string& program = name;
    const std::string number = programNumber(name);
    // Klartext calls a label by its number, or by a name in quotes.
    const std::string klartextLabel
        = isProgramNumber(program) ? "CALL LBL " + number : "CALL LBL \"" + program + "\"";
    auto joinedWords = [&](auto word) {
        std::string text;
        for (const auto& [name, value] : arguments.items())
            text += (text.empty() ? "" : " ") + word(name, value);
        return text;
    };

    switch (m_forms->subprogram) {
    case SubprogramForm::quotedLabel:
        return klartextLabel;
    case SubprogramForm::bareName:
        // A program number alone on a line opens a program, it calls none:
        // the ISO controls call it with M98, a SINUMERIK by its L name.
        if (isProgramNumber(program))
            return writesSinumerikCycles(*m_forms) ? "L" + number : "M98 P" + number;
        return program;
    case SubprogramForm::fanucMacro:
        if (!hasArguments)
            return "M98 P" + number;
        return "G65 P" + number + " " + joinedWords([](const std::string& name, const Json& value) {
                   return upper(name) + plainText(value);
               });
    case SubprogramForm::fanuc31iBMacro: {
        if (!hasArguments)
            return "M98 P" + number;
        // Named words (#n, P…) keep their name; the others take the argument letters A, B, C … in turn.
        char next = 'A';
        std::string text = "G65 P" + number + " ";
        for (const auto& [name, value] : arguments.items()) {
            const std::string named = upper(name);
            if (!name.empty() && (name[0] == '#' || named[0] == 'P'))
                text += named + plainText(value) + " ";
            else
                text += std::string(1, next++) + plainText(value) + " ";
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    case SubprogramForm::heidenhainLabelWithValues:
        if (!hasArguments)
            return klartextLabel;
        return klartextLabel + " " + joinedWords([](const std::string& name, const Json& value) {
                   return name
                          + (value.is_number_float() ? trimNumber(formatFixed(value.get<double>(), 4))
                                                     : plainText(value));
               });
    case SubprogramForm::heidenhainLabel:
        return klartextLabel;
    case SubprogramForm::fanucSubprogram:
        return "M98 P" + number;
    case SubprogramForm::okumaCallWithValues: {
        // OSP passes values as the subprogram's local variables (or the
        // common VCn), each "name=value": a name OSP cannot take, such as a
        // single address letter, is left out rather than written as a word
        // the control refuses.
        std::string words;
        if (hasArguments)
            for (const auto& [name, value] : arguments.items()) {
                const std::string variable = upper(name);
                if (dialects::OspNamedVariables::kindOf(variable)
                    == dialects::OspNamedVariables::Kind::invalid)
                    continue;
                words += (words.empty() ? "" : " ") + variable + "=" + plainText(value);
            }
        return ospCall(program, words);
    }
    case SubprogramForm::okumaCall:
        return ospCall(program, {});
    // A SINUMERIK name starts with two letters or is L and digits: an ISO
    // program number is called by its L name.
    case SubprogramForm::sinumerikArguments:
        return sinumerikCall(isProgramNumber(program) ? "L" + number : upper(program), arguments, false);
    case SubprogramForm::sinumerikRParameters:
        return sinumerikCall(isProgramNumber(program) ? "L" + number : upper(program), arguments, true);
    case SubprogramForm::sinumerikRParametersNameUnchanged:
        return sinumerikCall(isProgramNumber(program) ? "L" + number : program, arguments, true);
    case SubprogramForm::sinumerikNameOnly:
        return isProgramNumber(program) ? "L" + number : upper(program);
    }
    return program;
}

}  // namespace dorvilex::controllers
