#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The write side of the lathe dialects: every block, comment and number
// form of a generated program, for the five families of forms (ISO with the
// HAAS variants, Sinumerik, Heidenhain DIN, Okuma, PAL). Pure text, no I/O.
namespace dorvilex::dialects {

// The machine a post writes for. Stored by index: keep the order.
enum class PostDialectId : std::uint8_t {
    fanuc,
    haas,
    mitsubishi,
    dmgMori,
    mazak,
    siemens,
    heidenhain,
    okuma,
    pal
};

struct PostProfile {
    PostDialectId dialect = PostDialectId::fanuc;
    int programDigits = 4;
    bool oneBlockThreadCycle = false;
    bool setupWritesFeedPerRevolution = false;
};

// A brand or control text ("Haas ST-10", "Sinumerik 840D", "pal") to its
// profile; anything unknown is FANUC.
PostProfile postProfileFor(std::string_view text);
// "O12" -> "O0012", "12.01" -> "O0012.01"; a text without digits unchanged.
std::string normalizeProgramNumber(std::string_view text, const PostProfile& profile);

// The language of the generated comments.
enum class PostLanguage : std::uint8_t { italian, english };

// Exactly three decimals, halves away from zero; a negative zero keeps its
// sign ("-0.000"); "NaN" for not a number.
std::string formatPostNumber(double value);
// formatPostNumber without trailing zeros and point: 6 -> "6", 12.5 -> "12.5".
std::string trimmedPostNumber(double value);
// Fixed decimals (0 to 4), the same rounding.
std::string fixedPostNumber(double value, int decimals);

class PostBlockWriter {
public:
    // The block forms follow the lower-cased, trimmed dialect word: "siemens",
    // "heidenhain", "okuma", "pal"; every other word takes the ISO forms.
    PostBlockWriter(std::string_view dialect, std::string_view control, PostLanguage language);

    enum class Family : std::uint8_t { iso, siemens, heidenhain, okuma, pal };

    const std::string& dialect() const { return m_dialect; }
    const std::string& control() const { return m_control; }
    const PostProfile& profile() const { return m_profile; }
    Family family() const { return m_family; }
    bool isFanucProfile() const { return m_profile.dialect == PostDialectId::fanuc; }
    // The Italian or the English text of a comment pair.
    const char* text(const char* italian, const char* english) const
    {
        return m_language == PostLanguage::italian ? italian : english;
    }

    std::string formatNumber(double value) const { return formatPostNumber(value); }

    std::string comment(std::string_view text) const;
    std::string commentLine(std::string_view text) const { return comment(text); }

    std::string coolantOn() const;
    std::string coolantOff() const;
    std::string spindleStop() const;
    std::string feedPerRevolution() const;
    std::string feedPerMinute() const;
    std::string cAxis1On() const;
    std::string cAxis1Off() const;
    std::string cAxis2On() const;
    std::string cAxis2Off() const;
    std::string liveToolOn(int rpm) const;
    // The live tool turned the other way (a tap backing out).
    std::string liveToolReverse(int rpm) const;
    std::string liveToolOff() const;
    // Empty for every profile but FANUC: the caller skips it.
    std::string doorOpen() const;
    std::string doorClose() const;

    std::string spindleStart(bool clockwise, bool constantSurfaceSpeed, int value, int speedLimit) const;
    std::string toolCall(int number, std::string_view label) const;

    std::string rapid(double x, double z, std::string_view note = {}) const;
    std::string rapidX(double x, std::string_view note = {}) const;
    std::string rapidZ(double z, std::string_view note = {}) const;
    std::string rapidA(double a, std::string_view note) const;
    std::string rapidXA(double x, std::string_view note) const;
    std::string feedMove(double x, double z, double feed) const;
    std::string feedX(double x, double feed, std::string_view note = {}) const;
    std::string feedZ(double z, double feed, std::string_view note = {}) const;
    // A circular block from (startX, startZ) about the centre to the end, X
    // as a diameter. The radius form; an arc over 180° takes the negative
    // radius, as the controls read it.
    std::string arc(bool clockwise, double startX, double startZ, double centreX, double centreZ, double endX,
                    double endZ, double feed) const;

    // Ends with a line break.
    std::string programHead(std::string_view programName, std::string_view title, int channel) const;
    std::string programEnd() const;

    std::string setupBlock(int workOffset) const;
    // Channel 2 picks the part from chuck 1 (signals 2 and 3).
    std::string subSpindlePickup(double w1, double w2) const;
    // Channel 1 hands the part over (signals 1 and 3), its tool first sent
    // home (homeReturn, to X, Z on a control without a home return).
    std::string subSpindleHandoff(double x, double z) const;
    // The tool sent home in the dialect's own form: the reference point
    // (SINUMERIK G74), the tool change point (DIN PLUS and PAL G14), a rapid
    // to X, Z on OSP, which has no home return; G28 U0 W0 otherwise.
    std::string homeReturn(double x, double z, std::string_view note) const;
    // A dwell in the dialect's own form: the time in seconds as F on
    // SINUMERIK, DIN PLUS, PAL (G4) and OSP (G04), in milliseconds as P on
    // the ISO controls (G04).
    std::string dwell(double seconds) const;
    std::string threadCycle(std::string_view designation, int firstCutMicrons, int depthMicrons, double zEnd,
                            double minorDiameter, double pitch, double zStart) const;
    std::string drillCycle(double z, double feed, double peck) const;
    std::string drillCycleEnd() const;

private:
    std::string note(std::string_view text) const;

    std::string m_dialect;
    std::string m_control;
    PostProfile m_profile;
    Family m_family = Family::iso;
    PostLanguage m_language = PostLanguage::english;
};

}  // namespace dorvilex::dialects
