#include "app/dialects/writers/PostBlockWriter.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace dorvilex::dialects {

namespace {

std::string lowerTrimmed(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string leftFilled(std::string digits, std::size_t width)
{
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

std::string withSign(double value, std::string text)
{
    // A negative value that rounds to zero keeps its sign, as the controls print it.
    if (std::signbit(value) && !text.empty() && text.front() != '-')
        return '-' + text;
    return text;
}

std::string integer(int value) { return std::to_string(value); }

}  // namespace

PostProfile postProfileFor(std::string_view text)
{
    std::string letters;
    for (char c : text) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (l >= 'a' && l <= 'z')
            letters += l;
    }
    const auto has = [&letters](const char* word) { return letters.find(word) != std::string::npos; };
    PostProfile p;
    if (has("haas")) {
        p.dialect = PostDialectId::haas;
        p.programDigits = 5;
        p.oneBlockThreadCycle = true;
        p.setupWritesFeedPerRevolution = true;
    } else if (has("mitsubishi") || has("meldas")) {
        p.dialect = PostDialectId::mitsubishi;
    } else if (has("dmg") || has("mori")) {
        p.dialect = PostDialectId::dmgMori;
    } else if (has("mazak")) {
        p.dialect = PostDialectId::mazak;
    } else if (has("siemens") || has("sinumerik")) {
        p.dialect = PostDialectId::siemens;
    } else if (has("heidenhain") || has("tnc")) {
        p.dialect = PostDialectId::heidenhain;
    } else if (has("okuma")) {
        p.dialect = PostDialectId::okuma;
    } else if (letters == "pal") {
        p.dialect = PostDialectId::pal;
    }
    return p;
}

std::string normalizeProgramNumber(std::string_view text, const PostProfile& profile)
{
    const std::string t = [&] {
        const std::string s(text);
        const auto first = s.find_first_not_of(" \t\r\n");
        return first == std::string::npos ? std::string()
                                          : s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
    }();
    std::size_t i = 0;
    while (i < t.size() && (std::isalpha(static_cast<unsigned char>(t[i])) || t[i] == '%'))
        ++i;
    std::size_t j = i;
    while (j < t.size() && isDigit(t[j]))
        ++j;
    if (j == i)
        return std::string(text);
    const std::string prefix = i == 0 ? std::string("O") : t.substr(0, i);
    std::string digits = t.substr(i, j - i);
    const auto nonZero = digits.find_first_not_of('0');
    digits = nonZero == std::string::npos ? std::string("0") : digits.substr(nonZero);
    return prefix + leftFilled(digits, static_cast<std::size_t>(profile.programDigits)) + t.substr(j);
}

std::string fixedPostNumber(double value, int decimals)
{
    if (std::isnan(value))
        return "NaN";
    return withSign(value, core::formatFixed(value, decimals));
}

std::string formatPostNumber(double value) { return fixedPostNumber(value, 3); }

std::string trimmedPostNumber(double value)
{
    std::string s = formatPostNumber(value);
    if (s.find('.') == std::string::npos)
        return s;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

PostBlockWriter::PostBlockWriter(std::string_view dialect, std::string_view control, PostLanguage language)
    : m_dialect(lowerTrimmed(dialect)),
      m_control(control),
      m_profile(postProfileFor(m_dialect)),
      m_language(language)
{
    if (m_dialect == "siemens")
        m_family = Family::siemens;
    else if (m_dialect == "heidenhain")
        m_family = Family::heidenhain;
    else if (m_dialect == "okuma")
        m_family = Family::okuma;
    else if (m_dialect == "pal")
        m_family = Family::pal;
}

std::string PostBlockWriter::comment(std::string_view text) const
{
    // A comment cannot hold its own closing sign: "(TOOL (T5))" would end
    // at the first ")". Brackets inside take the other pair.
    std::string inner(text);
    const bool square = m_family == Family::heidenhain;
    for (char& c : inner) {
        if (square && (c == '[' || c == ']'))
            c = c == '[' ? '(' : ')';
        else if (!square && m_family != Family::siemens && (c == '(' || c == ')'))
            c = c == '(' ? '[' : ']';
    }
    switch (m_family) {
    case Family::siemens:
        return "; " + inner;
    case Family::heidenhain:
        return "[" + inner + "]";
    default:
        return "(" + inner + ")";
    }
}

std::string PostBlockWriter::note(std::string_view text) const
{
    return text.empty() ? std::string() : " " + comment(text);
}

std::string PostBlockWriter::coolantOn() const
{
    return "M08 " + comment(text("REFRIGERANTE ON", "COOLANT ON"));
}
std::string PostBlockWriter::coolantOff() const
{
    return "M09 " + comment(text("REFRIGERANTE OFF", "COOLANT OFF"));
}
std::string PostBlockWriter::spindleStop() const
{
    return "M05 " + comment(text("STOP MANDRINO", "SPINDLE STOP"));
}

std::string PostBlockWriter::feedPerRevolution() const
{
    // PAL too: its table has G94 and G95, not the ISO lathe's G98 and G99.
    const bool own = m_family != Family::iso;
    return std::string(own ? "G95 " : "G99 ") + comment(text("AVANZAMENTO MM/GIRO", "FEED MM/REV"));
}

std::string PostBlockWriter::feedPerMinute() const
{
    // PAL too: its table has G94 and G95, not the ISO lathe's G98 and G99.
    const bool own = m_family != Family::iso;
    return std::string(own ? "G94 " : "G98 ") + comment(text("AVANZAMENTO MM/MIN", "FEED MM/MIN"));
}

std::string PostBlockWriter::cAxis1On() const { return "M50 " + comment("ASSE C1 ON"); }
std::string PostBlockWriter::cAxis1Off() const { return "M51 " + comment("ASSE C1 OFF"); }
std::string PostBlockWriter::cAxis2On() const { return "M150 " + comment("ASSE C2 ON"); }
std::string PostBlockWriter::cAxis2Off() const { return "M151 " + comment("ASSE C2 OFF"); }
// P3 names the live-tool station; PAL's table has no P with M23 and M24.
std::string PostBlockWriter::liveToolOn(int rpm) const
{
    return "M23 S" + integer(rpm) + (m_family == Family::pal ? " " : " P3 ") + comment("LIVE TOOL ON");
}

std::string PostBlockWriter::liveToolReverse(int rpm) const
{
    return "M24 S" + integer(rpm) + (m_family == Family::pal ? " " : " P3 ")
           + comment(text("INVERSIONE MOTORIZZATO", "LIVE TOOL REVERSE"));
}
// M24 turns the live tool in reverse; M25 stops it (no P: the DIN and OSP
// controls take P only with a start).
std::string PostBlockWriter::liveToolOff() const { return "M25 " + comment("LIVE TOOL OFF"); }

std::string PostBlockWriter::doorOpen() const
{
    return isFanucProfile() ? "M84 " + comment(text("APRE LA PORTA", "DOOR OPEN")) : std::string();
}

std::string PostBlockWriter::doorClose() const
{
    return isFanucProfile() ? "M85 " + comment(text("CHIUDE LA PORTA", "DOOR CLOSE")) : std::string();
}

std::string PostBlockWriter::spindleStart(bool clockwise, bool constantSurfaceSpeed, int value,
                                          int speedLimit) const
{
    const std::string d = clockwise ? "M03" : "M04";
    const std::string v = integer(value);
    const std::string cutting = std::string(text("VEL. TAGLIO", "CUTTING SPEED")) + " " + v + " m/min";
    if (!constantSurfaceSpeed) {
        if (m_family == Family::siemens)
            return "G97 S" + v + " " + d + " ; " + v + " giri/min";
        if (m_family == Family::heidenhain || m_family == Family::pal)
            return "G97 S" + v + " " + d + " " + comment(v + " " + text("giri/min", "rpm"));
        return "G97 S" + v + " " + d + " (" + v + " giri/min)";
    }
    const std::string limit = integer(speedLimit);
    switch (m_family) {
    case Family::siemens:
        return "G96 S" + v + " " + d + " ; " + cutting + "\nLIMS=" + limit;
    case Family::heidenhain:
    case Family::pal:
        return "G96 S" + v + " " + d + " " + comment(cutting) + "\n"
               + (m_family == Family::pal ? "G92 S" : "G26 S") + limit + " "
               + comment(text("LIMITE GIRI", "SPEED LIMIT"));
    default:
        return "G96 S" + v + " " + d + " (" + cutting + ")\nG50 S" + limit + " (LIMITE GIRI)";
    }
}

std::string PostBlockWriter::toolCall(int number, std::string_view label) const
{
    const std::string n = integer(number);
    switch (m_family) {
    case Family::siemens:
        return "T" + n + " D1 " + comment(label);
    case Family::heidenhain:
        return "T" + n + " " + comment(label);
    case Family::pal:
        return "G14 H0\nT" + n + " " + comment(label);
    default: {
        const std::string nn = leftFilled(n, 2);
        return "T" + nn + nn + " " + comment(label);
    }
    }
}

std::string PostBlockWriter::rapid(double x, double z, std::string_view n) const
{
    return "G00 X" + formatNumber(x) + " Z" + formatNumber(z) + note(n);
}
std::string PostBlockWriter::rapidX(double x, std::string_view n) const
{
    return "G00 X" + formatNumber(x) + note(n);
}
std::string PostBlockWriter::rapidZ(double z, std::string_view n) const
{
    return "G00 Z" + formatNumber(z) + note(n);
}
std::string PostBlockWriter::rapidA(double a, std::string_view n) const
{
    return "G00 A" + formatNumber(a) + note(n);
}
std::string PostBlockWriter::rapidXA(double x, std::string_view n) const
{
    return "G00 X" + formatNumber(x) + " A" + formatNumber(0) + note(n);
}
std::string PostBlockWriter::feedMove(double x, double z, double feed) const
{
    return "G01 X" + formatNumber(x) + " Z" + formatNumber(z) + " F" + formatNumber(feed);
}
std::string PostBlockWriter::feedX(double x, double feed, std::string_view n) const
{
    return "G01 X" + formatNumber(x) + " F" + formatNumber(feed) + note(n);
}
std::string PostBlockWriter::feedZ(double z, double feed, std::string_view n) const
{
    return "G01 Z" + formatNumber(z) + " F" + formatNumber(feed) + note(n);
}

std::string PostBlockWriter::arc(bool clockwise, double startX, double startZ, double centreX, double centreZ,
                                 double endX, double endZ, double feed) const
{
    // In the ZX plane of the lathe, Z across and the radius up.
    const double su = startZ - centreZ, sv = (startX - centreX) / 2;
    const double eu = endZ - centreZ, ev = (endX - centreX) / 2;
    const double r = std::hypot(su, sv);
    // G03 (counter-clockwise) turns from +Z toward +X.
    double sweep = std::atan2(ev, eu) - std::atan2(sv, su);
    if (clockwise)
        sweep = -sweep;
    while (sweep < 0)
        sweep += 2 * std::numbers::pi;
    const bool major = sweep > std::numbers::pi + 1e-9;
    const double radius = major ? -r : r;
    std::string g = clockwise ? "G02" : "G03";
    if (m_family == Family::siemens)
        g = clockwise ? "G2" : "G3";
    const std::string to = g + " X" + formatNumber(endX) + " Z" + formatNumber(endZ);
    const std::string word = m_family == Family::siemens ? " CR=" : m_family == Family::okuma ? " L" : " R";
    return to + word + formatNumber(radius) + " F" + formatNumber(feed);
}

std::string PostBlockWriter::programHead(std::string_view programName, std::string_view title,
                                         int channel) const
{
    const std::string channelWord = text("CANALE", "CHANNEL");
    const std::string ch = integer(channel);
    if (m_family == Family::siemens) {
        std::string name;
        for (char c : programName)
            name += c == 'O' ? std::string("PROG_") : std::string(1, c);
        return "%_N_" + name + "_MPF\n; " + std::string(title) + "\n; " + channelWord + ": " + ch + "\n;\n";
    }
    if (m_family == Family::heidenhain) {
        return "PROGRAM HEAD\n#MATERIAL     Steel\n#SLIDE        $1\n#UNIT         Metric\n\n"
               + comment(title) + "\n" + comment(channelWord + ": " + ch) + "\n";
    }
    if (m_family == Family::pal) {
        std::string number;
        for (char c : programName)
            if (isDigit(c) || c == '.')
                number += c;
        if (number.find('.') == std::string::npos)
            number = (number.empty() ? std::string("1") : number) + ".1";
        std::string line = "%" + number;
        if (!title.empty()) {
            std::string upper;
            for (char c : title)
                upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            line += " (" + upper + ")";
        }
        return line + "\n(" + channelWord + " " + ch + ")\n";
    }
    // ISO: the channel as the program's decimal part, O1234.01.
    std::string name(programName);
    const auto point = name.rfind('.');
    if (point != std::string::npos && point + 1 < name.size()
        && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(point) + 1, name.end(), isDigit))
        name.erase(point);
    name = normalizeProgramNumber(name + ".0" + ch, m_profile);
    const std::string shownTitle
        = title.empty()
              ? std::string(text("PROGRAMMA GENERATO AUTOMATICAMENTE", "PROGRAM GENERATED AUTOMATICALLY"))
              : std::string(title);
    return name + " (" + shownTitle + " - " + channelWord + " " + ch + ")\n";
}

std::string PostBlockWriter::programEnd() const
{
    const std::string end = text("FINE PROGRAMMA", "PROGRAM END");
    switch (m_family) {
    case Family::siemens:
        return "M30 ; " + end + "\n%";
    case Family::heidenhain:
        return "M30 [" + end + "]\nEND";
    case Family::pal:
        return "G14 H0\nM30 " + comment(end);
    default:
        return "M30 " + comment(end);
    }
}

std::string PostBlockWriter::setupBlock(int workOffset) const
{
    const std::string n = integer(workOffset);
    const std::string cancel = text("ANNULLA COMPENSAZIONI", "CANCEL OFFSETS");
    const std::string offset = text("ORIGINE PEZZO", "WORK OFFSET");
    const std::string perRev = text("AVANZAMENTO PER GIRO", "FEED PER REVOLUTION");
    const std::string onMachine
        = text("ORIGINE PEZZO: ATTIVA SULLA MACCHINA", "WORK OFFSET: ACTIVE ON THE MACHINE");
    switch (m_family) {
    case Family::pal:
        return "G40 (" + cancel + ")\nG" + n + " (" + offset + ")\nG95 (" + perRev + ")";
    case Family::siemens:
        return "G40 ; " + cancel + "\nG71 ; " + text("PROGRAMMAZIONE METRICA", "METRIC PROGRAMMING")
               + "\nG18 ; " + text("PIANO XZ PER TORNIO", "XZ PLANE FOR LATHE") + "\nG90 ; "
               + text("COORDINATE ASSOLUTE", "ABSOLUTE COORDINATES") + "\nG95 DIAMON ; "
               + text("AVANZAMENTO AL GIRO, X IN DIAMETRO", "FEED PER REV, DIAMETER PROGRAMMING") + "\nG" + n
               + " ; " + offset;
    case Family::heidenhain:
        return "MACHINING\n" + comment(onMachine);
    case Family::okuma:
        return "G40 (" + cancel + ")\nG21 (" + text("METRICO", "METRIC") + ")\nG95 (" + perRev + ")\n("
               + onMachine + ")";
    default: {
        std::string out
            = "G40 G80 (" + std::string(text("ANNULLA COMPENSAZIONI E CICLI", "CANCEL OFFSETS AND CYCLES"))
              + ")\nG21 (" + text("METRICO", "METRIC") + ")\nG18 (" + text("PIANO XZ", "XZ PLANE") + ")\n";
        if (m_profile.setupWritesFeedPerRevolution)
            out += "G99 (" + perRev + ")\n";
        return out + "G" + n + " (" + offset + ")";
    }
    }
}

// Channel 2 starts on channel 1's signal 1 (the run waits for it before
// its first line): the pickup then clamps, gives 2 and waits for 3.
std::string PostBlockWriter::subSpindlePickup(double w1, double w2) const
{
    return comment(text("=== PRESA DEL PEZZO DAL MANDRINO 1 ===", "=== PICK THE PART FROM SPINDLE 1 ==="))
           + "\nM69 " + comment(text("PINZA CONTROMANDRINO APERTA", "SUB-SPINDLE CHUCK OPEN")) + "\nG00 W"
           + formatNumber(w1) + " " + comment(text("CONTROMANDRINO ALLA PRESA", "SUB-SPINDLE TO PICKUP"))
           + "\nM68 " + comment(text("SERRA SUL PEZZO", "CLAMP ON THE PART")) + "\n" + dwell(1) + "\nM97 P2 "
           + comment(text("PRESO: IL CANALE 1 PUO APRIRE", "CLAMPED: CHANNEL 1 MAY OPEN")) + "\nM96 P3 "
           + comment(text("ASPETTA CHE IL MANDRINO 1 SIA APERTO", "WAIT FOR MAIN CHUCK OPEN")) + "\nG00 W"
           + formatNumber(w2) + " " + comment(text("ARRETRA COL PEZZO", "RETRACT WITH THE PART"));
}

std::string PostBlockWriter::homeReturn(double x, double z, std::string_view note) const
{
    const std::string c = comment(note);
    switch (m_family) {
    case Family::siemens:
        return "G74 X1=0 Z1=0 " + c;
    case Family::heidenhain:
        return "G14 Q0 " + c;
    case Family::pal:
        return "G14 H0 " + c;
    case Family::okuma:
        return "G00 X" + formatNumber(x) + " Z" + formatNumber(z) + " " + c;
    case Family::iso:
        break;
    }
    return "G28 U0 W0 " + c;
}

std::string PostBlockWriter::dwell(double seconds) const
{
    const std::string f = core::formatUpTo3Decimals(seconds);
    switch (m_family) {
    case Family::siemens:
    case Family::heidenhain:
    case Family::pal:
        return "G4 F" + f;
    case Family::okuma:
        return "G04 F" + f;
    case Family::iso:
        break;
    }
    return "G04 P" + integer(static_cast<int>(std::lround(seconds * 1000)));
}

std::string PostBlockWriter::subSpindleHandoff(double x, double z) const
{
    return comment(text("=== PASSAGGIO AL CONTROMANDRINO ===", "=== HANDOFF TO SUB-SPINDLE ===")) + "\n"
           + homeReturn(x, z, text("UTENSILE A CASA PRIMA DEL PASSAGGIO", "TOOL HOME BEFORE HANDOFF"))
           + "\nG97 S500 " + comment(text("GIRI FISSI PER LA PRESA", "FIXED RPM FOR PICKUP")) + "\nM97 P1 "
           + comment(text("CONSENSO AL CANALE 2", "RELEASE CHANNEL 2")) + "\nM96 P2 "
           + comment(text("ASPETTA: IL CONTROMANDRINO HA PRESO", "WAIT: SUB-SPINDLE HAS CLAMPED")) + "\nM11 "
           + comment(text("APRE LA PINZA PRINCIPALE", "OPEN MAIN CHUCK")) + "\n" + dwell(0.5) + "\nM97 P3 "
           + comment(text("APERTO: IL CANALE 2 PUO TIRARE", "OPEN: CHANNEL 2 MAY PULL")) + "\n"
           + spindleStop();
}

std::string PostBlockWriter::threadCycle(std::string_view designation, int firstCutMicrons, int depthMicrons,
                                         double zEnd, double minorDiameter, double pitch, double zStart) const
{
    const double m = firstCutMicrons / 1000.0;
    const double t = depthMicrons / 1000.0;
    const std::string d(designation);
    const std::string head = comment("FILETTATURA " + d);
    switch (m_family) {
    case Family::siemens: {
        const int passes = m > 0 ? std::clamp(static_cast<int>(std::lround((t / m) * (t / m))), 1, 99) : 1;
        const std::string dm = formatNumber(minorDiameter + 2 * t);
        return "; " + std::string(text("FILETTATURA", "THREAD")) + " " + d + "\nCYCLE97("
               + fixedPostNumber(pitch, 3) + ",," + formatNumber(zStart) + "," + formatNumber(zEnd) + "," + dm
               + "," + dm + ",3,1," + fixedPostNumber(t, 3) + ",0,30,0," + integer(passes) + ",1,3,1)";
    }
    case Family::heidenhain:
        return head + "\nG31 X" + formatNumber(minorDiameter) + " Z" + formatNumber(zEnd) + " F"
               + fixedPostNumber(pitch, 4) + " U" + fixedPostNumber(t, 3) + " I" + fixedPostNumber(m, 3)
               + " A60";
    case Family::okuma:
        return head + "\nG71 X" + formatNumber(minorDiameter) + " Z" + formatNumber(zEnd) + " B60 D"
               + fixedPostNumber(m, 3) + " U0.050 H" + fixedPostNumber(t, 3) + " F"
               + fixedPostNumber(pitch, 4) + " M33";
    case Family::pal:
        // PAL's own thread cycle: the nominal diameter, the end and the depth.
        return head + "\nG31 X" + formatNumber(minorDiameter + 2 * t) + " Z" + formatNumber(zEnd) + " F"
               + fixedPostNumber(pitch, 4) + " D" + fixedPostNumber(t, 3);
    case Family::iso:
        break;
    }
    if (m_profile.oneBlockThreadCycle)
        return head + "\nG76 X" + formatNumber(minorDiameter) + " Z" + formatNumber(zEnd) + " K"
               + fixedPostNumber(t, 3) + " D" + fixedPostNumber(m, 3) + " F" + fixedPostNumber(pitch, 4)
               + " A60";
    // P: 1 finishing pass, 1.1 pitches of run-out, 60°; Q the least cut and R
    // the finishing allowance, both in microns.
    return head + "\nG76 P011160 Q50 R0.050\nG76 X" + formatNumber(minorDiameter) + " Z" + formatNumber(zEnd)
           + " R0.000 P" + integer(depthMicrons) + " Q" + integer(firstCutMicrons) + " F"
           + fixedPostNumber(pitch, 4);
}

std::string PostBlockWriter::drillCycle(double z, double feed, double peck) const
{
    switch (m_family) {
    case Family::siemens:
        return "F" + core::formatDouble(feed) + "\nCYCLE83(" + fixedPostNumber(2, 3) + ",0,1,"
               + formatNumber(z) + ",," + formatNumber(-peck) + ",,0,0.2,0,1,1)";
    case Family::okuma:
        return "G74 Z" + formatNumber(z) + " D" + formatNumber(peck) + " F" + formatNumber(feed);
    case Family::heidenhain:
        return "G74 Z" + formatNumber(z) + " P" + formatNumber(peck) + " F" + formatNumber(feed);
    case Family::pal:
        return "G84 Z" + formatNumber(z) + " D" + formatNumber(peck) + " F" + formatNumber(feed);
    case Family::iso:
        break;
    }
    return "G83 Z" + formatNumber(z) + " Q" + fixedPostNumber(peck, 1) + " F" + formatNumber(feed);
}

std::string PostBlockWriter::drillCycleEnd() const
{
    switch (m_family) {
    case Family::heidenhain:
    case Family::siemens:
        return comment(std::string(text("CICLO", "CYCLE")) + " " + text("COMPLETATO", "DONE"));
    case Family::okuma:
        return "(" + std::string(text("CICLO", "CYCLE")) + " COMPLETATO)";
    default:
        return "G80";
    }
}

}  // namespace dorvilex::dialects
