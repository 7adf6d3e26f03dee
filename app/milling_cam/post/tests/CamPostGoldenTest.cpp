// The post's programs for small toolpaths, each expected text written by
// hand from the control's own forms.
#include "app/milling_cam/post/CamPostProcessor.h"
#include "app/milling_cam/post/CamPostText.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvilex::milling_cam {
namespace {

// Feeds short toolpaths to the post and compares the resulting text exactly, or one line of it
// where only that line matters, so a changed blank, number form or block order fails a test. The
// posting helpers either go through postProcessCamProgram with a target built from a label, or
// call one writer directly under a fixed label. The tests of each writer also post its own output
// again and expect it back unchanged. The last two tests run one toolpath through all nine
// families and follow a machine's brand and control to the header they lead to.
CamPostTarget target(std::string label)
{
    CamPostTarget t;
    t.label = label;
    t.profile = dialects::postProfileFor(label);
    return t;
}

// Takes the whole route from a label, so writer and header both follow from the same text. A
// refusal is recorded with EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function
// that returns a value; the empty string then lets the caller's comparison run on.
std::string posted(std::string_view toolpath, const std::string& label)
{
    const auto result = postProcessCamProgram(toolpath, target(label));
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
    return result.ok() ? result.value() : std::string();
}

// Goes straight to the writer, so these tests do not depend on how a label chooses its family.
std::string pal(std::string_view toolpath)
{
    const auto result = writePalProgram(toolpath, "PAL");
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
    return result.ok() ? result.value() : std::string();
}
std::string klartext(std::string_view toolpath)
{
    const auto result = writeKlartextProgram(toolpath, "TNC");
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
    return result.ok() ? result.value() : std::string();
}
std::string sinumerik(std::string_view toolpath)
{
    const auto result = writeSinumerikProgram(toolpath, "S");
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
    return result.ok() ? result.value() : std::string();
}

// The head uses up blocks 0 and 1, so the first block after it in the expected texts is number 2.
constexpr const char* kKlartextHead = "0 BEGIN PGM CAM MM\n1 ; TARGET CONTROL: TNC\n";
constexpr const char* kSinumerikHead = "%_N_CAM_MPF\n;$PATH=/_N_MPF_DIR\n; TARGET CONTROL: S\n";

TEST(CamPostProfiles, BrandAndControlTextsChooseTheirFamily)
{
    struct Case {
        const char* text;
        PostDialectId dialect;
    };
    // A control name is enough without its brand, as MELDAS and iTNC 530 show. PAL must stand as a
    // word of its own: "PAL 2007" is taken, while "PAL-Mill" falls back to fanuc, as the empty
    // text does.
    for (const Case& c :
         {Case{"Haas VF-2", PostDialectId::haas}, Case{"Mitsubishi M80", PostDialectId::mitsubishi},
          Case{"MELDAS", PostDialectId::mitsubishi}, Case{"iTNC 530", PostDialectId::heidenhain},
          Case{"PAL 2007", PostDialectId::pal}, Case{"PAL-Mill", PostDialectId::fanuc},
          Case{"", PostDialectId::fanuc}, Case{"DMG Mori CELOS", PostDialectId::dmgMori},
          Case{"Okuma OSP-P300", PostDialectId::okuma}, Case{"Sinumerik 840D", PostDialectId::siemens}})
        EXPECT_EQ(dialects::postProfileFor(c.text).dialect, c.dialect) << c.text;
}

TEST(CamPostProfiles, DialectNamesReadBackAndLabelsAreTheFamilies)
{
    struct Case {
        const char* name;
        PostDialectId dialect;
        const char* label;
    };
    for (const Case& c :
         {Case{"fanuc", PostDialectId::fanuc, "FANUC"}, Case{"haas", PostDialectId::haas, "HAAS"},
          Case{"mitsubishi", PostDialectId::mitsubishi, "MITSUBISHI"},
          Case{"dmgMori", PostDialectId::dmgMori, "DMG MORI"}, Case{"mazak", PostDialectId::mazak, "MAZAK"},
          Case{"siemens", PostDialectId::siemens, "SIEMENS"},
          Case{"heidenhain", PostDialectId::heidenhain, "HEIDENHAIN"},
          Case{"okuma", PostDialectId::okuma, "OKUMA"}, Case{"pal", PostDialectId::pal, "PAL"}}) {
        // A failed lookup ends the test here, since the checks below would say little about a name
        // that is not known.
        ASSERT_EQ(postDialectNamed(c.name), c.dialect) << c.name;
        EXPECT_EQ(postDialectName(c.dialect), c.name);
        EXPECT_EQ(postProfileLabel(c.dialect), c.label);
        // The family's own label chooses its own profile.
        EXPECT_EQ(dialects::postProfileFor(c.label).dialect, c.dialect) << c.label;
    }
    // Names are matched exactly, unlike the free text given to postProfileFor: capitals, a missing
    // inner capital as in "dmgmori" and a trailing blank are all refused, and a control's name is
    // not a dialect name.
    for (const char* wrong : {"", "FANUC", "dmgmori", "sinumerik", "iso", "pal "})
        EXPECT_FALSE(postDialectNamed(wrong)) << wrong;
}

TEST(CamPostText, LabelsCodesAndComments)
{
    // The label ends up inside a parenthesised comment on most ISO-style controls, where a bracket
    // of its own could close that comment early, so brackets go and their content stays.
    EXPECT_EQ(sanitizeControlLabel("Fanuc 0i-MF (Plus)"), "FANUC 0I-MF PLUS");
    // Blanks at the ends are trimmed and the tab becomes one space. The accented letter and the #
    // vanish without leaving a gap, so "é#1" ends as "1".
    EXPECT_EQ(sanitizeControlLabel("  Haas\tVF-2 é#1 "), "HAAS VF-2 1");
    // The nested bracket belongs to the first comment, and both comments are joined by a blank. In
    // the code the blanks on either side of the removed comment stay, hence two of them before Y2.
    const CodeAndComment a = splitCodeAndComment("g1 x10 (pass (one)) y2 (fine)");
    EXPECT_EQ(a.code, "G1 X10  Y2");
    EXPECT_EQ(a.comment, "PASS ONE FINE");
    // Empty brackets count as no comment at all, not as an empty one.
    EXPECT_FALSE(splitCodeAndComment("G0 X1 ()").comment);
    EXPECT_EQ(formatSignedNumber(2), "+2");
    EXPECT_EQ(formatSignedNumber(-10.5), "-10.5");
    // Four decimals are kept, with rounding: 1.23456 becomes 1.2346.
    EXPECT_EQ(formatSignedNumber(1.23456), "+1.2346");
    // The value rounds to zero at four decimals, and the sign is taken after that, so no "-0"
    // reaches a program.
    EXPECT_EQ(formatSignedNumber(-0.00001), "+0");
    EXPECT_EQ(formatPlainNumber(1.5), "1.5");
    EXPECT_EQ(formatPlainNumber(7), "7");
    EXPECT_EQ(formatPlainNumber(-0.00001), "0");
    std::vector<std::string> words;
    // A letter starts a new word even without a blank before it, which is what separates G41 from
    // D01 and X10. from Y-5.
    splitWords("G41D01 X10.Y-5. M3", words);
    EXPECT_EQ(words, (std::vector<std::string>{"G41", "D01", "X10.", "Y-5.", "M3"}));
    EXPECT_FALSE(parseNumberText("1.2.3"));
    EXPECT_EQ(parseNumberText(".5"), 0.5);
    EXPECT_EQ(parseNumberText("-10."), -10.0);
}

TEST(CamPostIso, ProgramNumberHeaderAndDecimalPoints)
{
    // The program number is padded to five digits for haas and to four for mazak below, and the
    // target line goes in right after it.
    EXPECT_EQ(posted("O1 (CAM)\nG0 X10\n", "Haas VF-2"),
              "O00001 (CAM)\n(TARGET CONTROL: HAAS VF-2)\nG0 X10.\n");
    // The toolpath has no final newline here and the posted text has none either.
    EXPECT_EQ(posted("O1 (CAM)\nG0 X10", "Mazak Smart"),
              "O0001 (CAM)\n(TARGET CONTROL: MAZAK SMART)\n(EIA/ISO PROGRAM - NOT MAZATROL)\nG0 X10.");
    // The opening % has to stay first, so the target line goes below it.
    EXPECT_EQ(posted("%\nG0 X1\n%\n", "Fanuc"), "%\n(TARGET CONTROL: FANUC)\nG0 X1.\n%\n");
    EXPECT_EQ(posted("", "Fanuc"), "(TARGET CONTROL: FANUC)\n");
    EXPECT_EQ(rewriteIsoLine("g1 x10 y-5 f300 (pass 1)"), "G1 X10. Y-5. F300. (pass 1)");
    // Lengths and feeds get a decimal point because many ISO controls can read a bare X10 as ten
    // of their smallest increments. Counts, numbers and codes stay bare, and so does P500, a dwell
    // in milliseconds; Z-5 becomes "Z-5." and X10.5 already has its point.
    EXPECT_EQ(rewriteIsoLine("G01 X10.5 S1200 T1 M3 H1 N10 P500 D1 Q2 Z-5"),
              "G01 X10.5 S1200 T1 M3 H1 N10 P500 D1 Q2. Z-5.");
    // An opening bracket without its partner makes the rest of the line a comment, which is copied
    // as it stands.
    EXPECT_EQ(rewriteIsoLine("G0 X1 (open"), "G0 X1. (open");
    // Blanks at both ends of a line are trimmed, but the empty line between the two blocks is
    // kept.
    EXPECT_EQ(posted("  G0 X1  \n\n  G1 Z-1 F100\n", "Fanuc"),
              "(TARGET CONTROL: FANUC)\nG0 X1.\n\nG1 Z-1. F100.\n");
}

TEST(CamPostIso, EndLineGetsTheHomeReturnOnlyWhenTheLastCutLacksOne)
{
    // The last cut is followed by no home return, so one is inserted before M30. G28 needs G91 for
    // a pure Z return, and the G90 after it puts the control back into absolute mode.
    EXPECT_EQ(posted("O1\nG1 X10 F100\nM30 (END)\n", "Fanuc"),
              "O0001\n(TARGET CONTROL: FANUC)\nG1 X10. F100.\nG91 G28 Z0.\nG90\nM30 (END)\n");
    // The toolpath's own return after the last cut is recognised, so nothing is added, not even
    // the G90.
    EXPECT_EQ(posted("O1\nG1 X10 F100\nG91 G28 Z0\nM30\n", "Fanuc"),
              "O0001\n(TARGET CONTROL: FANUC)\nG1 X10. F100.\nG91 G28 Z0.\nM30\n");
    // Here M30 shares its block with a retract, and the block passes without an inserted return.
    EXPECT_EQ(posted("O1\nG1 X10 F100\nG0 Z50 M30\n", "Fanuc"),
              "O0001\n(TARGET CONTROL: FANUC)\nG1 X10. F100.\nG0 Z50. M30\n");
}

TEST(CamPostIso, PostingTwiceChangesNothing)
{
    // The first pass adds a padded number, a target line and a home return; the second must
    // recognise all three instead of adding them again.
    const std::string once = posted("O1\nG0 X0 Y0\nG1 Z-1 F100\nG2 X10 Y0 R5\nM30\n", "Fanuc");
    EXPECT_EQ(posted(once, "Fanuc"), once);
}

TEST(CamPostPal, PartExamples)
{
    // One ISO block becomes two: G81 defines the cycle with depth, clearance V and feed, and G79
    // calls it at a position. The bare X30 is a further hole while the cycle is active, so it gets
    // its own G79. G80 ends that state and writes no block.
    EXPECT_EQ(pal("G81 X10 Y20 Z-5 R2 F100\nX30\nG80\n"),
              "(TARGET CONTROL: PAL)\nN1 G81 ZA-5 V2 F100 W10\nN2 G79 XA10 YA20\nN3 G79 XA30\n");
    EXPECT_EQ(pal("G84 Z-10. R3. F150\n"), "(TARGET CONTROL: PAL)\nN1 G84 ZA-10 F150 V3 W10\n");
    // The home return leaves no block, so numbering starts with the G43 line. That line loses its
    // offset words and becomes a rapid move marked RETRACT. Y-12.50 shows the decimal comma and
    // the dropped trailing zero.
    EXPECT_EQ(pal("G91 G28 Z0\nG43 H1 Z50.\nG0 X0 Y-12.50\n"),
              "(TARGET CONTROL: PAL)\nN1 G0 ZA50 (RETRACT)\nN2 G0 XA0 YA-12,5\n");
    // The number loses its leading zeros and moves behind %, as in %12.1. TC repeats the tool's
    // number for tool 3, while the program for all families further down writes T1 without it.
    EXPECT_EQ(pal("O0012 (part a)\nT3 M06\nS1200 M03\nM30\n"),
              "%12.1 (PART A)\n(TARGET CONTROL: PAL)\nN1 T3 TC3 M6\nN2 S1200 M3\nN3 M30\n");
    // A line that holds nothing but empty brackets writes no block, yet the header still appears;
    // the empty toolpath below gives just a newline.
    EXPECT_EQ(pal("()\n"), "(TARGET CONTROL: PAL)\n");
    EXPECT_EQ(pal(""), "\n");
    // Block numbers and XA words are already in place in the second pass and must not be written
    // twice.
    const std::string once = pal("G0 X1\n");
    EXPECT_EQ(pal(once), once);
}

TEST(CamPostKlartext, PartExamples)
{
    EXPECT_EQ(klartext(""), std::string(kKlartextHead) + "2 END PGM CAM MM\n");
    // The tool change waits for the speed, so T1 and S1200 share one TOOL CALL. M3 has no block of
    // its own either and rides on the next move.
    EXPECT_EQ(klartext("T1 M6\nS1200 M3\nG0 X0 Y0\n"),
              std::string(kKlartextHead)
                  + "2 TOOL CALL 1 Z S1200\n3 L X+0 Y+0 R0 FMAX M3\n4 END PGM CAM MM\n");
    // The cycle's Q lines belong to block 3 and carry no numbers, so the first hole is block 4.
    // With no peck given, the plunging depth is the full 5 mm, and the second clearance is the Z50
    // reached before. M99 calls the cycle at each position.
    EXPECT_EQ(
        klartext("G0 Z50.\nG81 X10 Y20 Z-5 R2 F100\nX30\nG80\n"),
        std::string(kKlartextHead)
            + "2 L Z+50 R0 FMAX\n3 CYCL DEF 200 DRILLING\n  Q200=+2 ;SET-UP CLEARANCE\n  Q201=-5 ;DEPTH\n"
              "  Q206=+100 ;FEED RATE FOR PLNGNG\n  Q202=+5 ;PLUNGING DEPTH\n  Q210=+0 ;DWELL TIME AT TOP\n"
              "  Q203=+0 ;SURFACE COORDINATE\n  Q204=+50 ;2ND SET-UP CLEARANCE\n"
              "  Q211=+0 ;DWELL TIME AT DEPTH\n4 L X+10 Y+20 R0 FMAX M99\n5 L X+30 R0 FMAX M99\n"
              "6 END PGM CAM MM\n");
    // A Q word replaces the full depth as plunging depth. No Z comes before this cycle, so its
    // second clearance is 10.
    const std::string peck = klartext("G83 Z-20 Q2.5 F80\n");
    EXPECT_NE(peck.find("\n  Q202=+2.5 ;PLUNGING DEPTH\n"), std::string::npos) << peck;
    EXPECT_NE(peck.find("\n  Q204=+10 ;2ND SET-UP CLEARANCE\n"), std::string::npos) << peck;
    EXPECT_EQ(klartext("G1 X10 Y0 F100\nG2 X20 Y0 I5 J0 F200\nG3 X0 Y10 R-10\n"),
              std::string(kKlartextHead)
                  + "2 L X+10 Y+0 R0 F100\n3 CC X+15 Y+0\n4 C X+20 Y+0 DR- R0 F200\n"
                    "5 CR X+0 Y+10 R+10 DR+ R0\n6 END PGM CAM MM\n");
    // G41 alone writes nothing and is remembered until the next cutting move, which carries RL.
    // The plane and offset line leaves no block, and M30 is written on a retract of its own.
    EXPECT_EQ(klartext("G41\nG1 Z-2 F150\nG91 G28 Z0\nG17 G90 G54\nM30\n"),
              std::string(kKlartextHead)
                  + "2 L Z-2 RL F150\n3 L Z+30 R0 FMAX\n4 L Z+30 R0 FMAX M30\n5 END PGM CAM MM\n");
    const std::string once = klartext("G0 X1\n");
    EXPECT_EQ(klartext(once), once);
}

TEST(CamPostOkuma, PartExamples)
{
    // This writer returns plain text rather than a result, so there is no refusal to check.
    EXPECT_EQ(writeOkumaProgram("", "OSP"), "\n");
    // Codes change along with units: G43 becomes G56, G55 becomes G15 H2, and a dwell turns from
    // milliseconds into seconds, so P1500 is F1.5 and P500 in the cycle is P0.5. Lengths keep
    // their bare form, unlike in the ISO programs.
    EXPECT_EQ(writeOkumaProgram("G43 H1 Z50.\nG55\nG04 P1500\nG82 X10 Y10 Z-5 R2 P500 F100\nG91 G28 Z0\n()\n"
                                "M30 (END)\n",
                                "OSP"),
              "(TARGET CONTROL: OSP)\nG56 H1 Z50.\nG15 H2\nG04 F1.5\nG82 X10 Y10 Z-5 R2 P0.5 F100\nG30 P1\n"
              "M02 (END)\n");
    // The return mode G98 is replaced by G71 in front of the cycle, and O12 is not padded.
    EXPECT_EQ(writeOkumaProgram("O12 (a)\nG98 G81 X1 Z-2 R1 F50\n", "OSP"),
              "O12 (A)\n(TARGET CONTROL: OSP)\nG71 G81 X1 Z-2 R1 F50\n");
    const std::string once = writeOkumaProgram("G0 X1\n", "OSP");
    EXPECT_EQ(writeOkumaProgram(once, "OSP"), once);
}

TEST(CamPostSinumerik, PartExamples)
{
    EXPECT_EQ(sinumerik(""), kSinumerikHead);
    // The program number survives as a comment, and tool selection and M6 become two blocks. R5
    // turns into CR=5, and G43 H1 leaves just its Z. The toolpath already returns home, so M30
    // brings no second G74.
    EXPECT_EQ(sinumerik("O0001\nT2 M6 (DRILL 8)\nG21\nG2 X10 Y0 R5 F100\nG43 H1 Z50.\nG91 G28 Z0\nM30\n()\n"),
              std::string(kSinumerikHead)
                  + "; PROGRAM 0001\nT2 D1 ; DRILL 8\nM6\nG71\nG2 X10 Y0 CR=5 F100\nZ50.\nG74 Z1=0\nM30\n");
    // The feed has to be set before the modal call, since CYCLE81 has no feed among its values.
    // The return plane 50 comes from the earlier Z50, the plain MCALL ends the cycle, and a G74 is
    // inserted before M30.
    EXPECT_EQ(sinumerik("G0 Z50.\nG81 X10 Y20 Z-5. R2. F100\nG80\nG1 X0 F100\nM30\n"),
              std::string(kSinumerikHead)
                  + "G0 Z50.\nF100\nMCALL CYCLE81(50,2,0,-5.,)\nX10 Y20\nMCALL\nG1 X0 F100\nG74 Z1=0\nM30\n");
    // G99 returns to the R plane between holes, so the first value is 2 and not 50.
    EXPECT_EQ(sinumerik("G0 Z50.\nG99 G81 Z-5. R2.\n"),
              std::string(kSinumerikHead) + "G0 Z50.\nMCALL CYCLE81(2,2,0,-5.,)\n");
    // Without an earlier Z there is no height to return to, and the plane is set at 7, above R.
    EXPECT_EQ(sinumerik("G81 Z-5. R2.\n"), std::string(kSinumerikHead) + "MCALL CYCLE81(7,2,0,-5.,)\n");
    // CYCLE83 takes the first drilling depth as a position: R 2 less a peck of 5 gives -3. Without
    // Q, as below, the first depth is the full -20.
    EXPECT_EQ(sinumerik("G0 Z50.\nG83 Z-20. R2. Q5. F80\n"),
              std::string(kSinumerikHead) + "G0 Z50.\nF80\nMCALL CYCLE83(50,2,0,-20.,,-3,,0,0,0,1,1)\n");
    EXPECT_EQ(sinumerik("G0 Z50.\nG83 Z-20. R2. F80\n"),
              std::string(kSinumerikHead) + "G0 Z50.\nF80\nMCALL CYCLE83(50,2,0,-20.,,-20,,0,0,0,1,1)\n");
    // The pitch is the feed divided by the speed, 150 / 1000 = 0.15, so the writer must remember
    // S1000 from two lines earlier.
    EXPECT_EQ(sinumerik("S1000 M3\nG0 Z50.\nG84 Z-10. R3. F150\n"),
              std::string(kSinumerikHead)
                  + "S1000 M3\nG0 Z50.\nF150\nMCALL CYCLE84(50,3,0,-10.,,0,3,,0.15,0,1000,1000)\n");
    const std::string once = sinumerik("G0 X1\n");
    EXPECT_EQ(sinumerik(once), once);
}

TEST(CamPostErrors, MalformedNumbersAreRefusedWithTheirLine)
{
    // Lines are counted in the toolpath from 1, so the bad word on the second line is reported
    // there and not by its block number in the posted program.
    const auto k = writeKlartextProgram("G0 X0\nG1 X1.2.3 F100\n", "TNC");
    ASSERT_FALSE(k.ok());
    EXPECT_EQ(k.error(), "line 2: Invalid double");
    const auto s = writeSinumerikProgram("G83 Z1.2.3 R2\n", "S");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "line 1: Invalid double");
    // The same refusal must come through the common entry point too, not just from a writer called
    // directly.
    const auto routed = postMillingProgram("G1 X1.2.3\n", PostDialectId::heidenhain);
    EXPECT_FALSE(routed.ok());
}

}  // namespace
}  // namespace dorvilex::milling_cam

namespace dorvilex::milling_cam {
namespace {

// One toolpath, every family: a tool call, a compensated arc, a drilling
// cycle at two holes and the end.
constexpr const char* kSmallToolpath
    = "O1 (CAM)\nT1 M6\nS1000 M3\nG0 X0 Y0 Z10\nG41 D01\nG1 Z-2 F100\n"
      "G2 X10 Y0 R5 F200\nG40\nG0 Z10\nG98 G81 X20 Y5 Z-3 R2 F80\nX30\nG80\nM30\n";

// The five ISO families share this body; they differ in the padding of the number and in the
// header lines. The G28 block and G90 are not in the toolpath but come from the post, and D01 and
// S1000 stay without a point.
std::string isoGolden(const char* number, const char* header)
{
    return std::string(number) + " (CAM)\n" + header
           + "T1 M6\nS1000 M3\nG0 X0. Y0. Z10.\nG41 D01\nG1 Z-2. F100.\nG2 X10. Y0. R5. F200.\nG40\nG0 Z10.\n"
             "G98 G81 X20. Y5. Z-3. R2. F80.\nX30.\nG80\nG91 G28 Z0.\nG90\nM30\n";
}

TEST(CamPostGolden, OneToolpathForEveryFamily)
{
    struct Case {
        PostDialectId dialect;
        std::string expected;
    };
    // Each text shows how its family treats the same G41: ISO, PAL, okuma and siemens keep it as a
    // block, while heidenhain moves it onto the following moves as RL and drops it again at G40.
    const Case cases[] = {
        {PostDialectId::fanuc, isoGolden("O0001", "(TARGET CONTROL: FANUC)\n")},
        {PostDialectId::haas, isoGolden("O00001", "(TARGET CONTROL: HAAS)\n")},
        {PostDialectId::mitsubishi, isoGolden("O0001", "(TARGET CONTROL: MITSUBISHI)\n")},
        {PostDialectId::dmgMori, isoGolden("O0001", "(TARGET CONTROL: DMG MORI)\n")},
        {PostDialectId::mazak,
         isoGolden("O0001", "(TARGET CONTROL: MAZAK)\n(EIA/ISO PROGRAM - NOT MAZATROL)\n")},
        {PostDialectId::pal, "%1.1 (CAM)\n(TARGET CONTROL: PAL)\nN1 T1 M6\nN2 S1000 M3\nN3 G0 XA0 YA0 ZA10\n"
                             "N4 G41\nN5 G1 ZA-2 F100\nN6 G2 XA10 YA0 R5 F200\nN7 G40\nN8 G0 ZA10\n"
                             "N9 G81 ZA-3 V2 F80 W10\nN10 G79 XA20 YA5\nN11 G79 XA30\nN12 M30\n"},
        {PostDialectId::heidenhain,
         "0 BEGIN PGM CAM MM\n1 ; TARGET CONTROL: HEIDENHAIN\n2 ; CAM\n3 TOOL CALL 1 Z S1000\n"
         "4 L X+0 Y+0 Z+10 R0 FMAX M3\n5 L Z-2 RL F100\n6 CR X+10 Y+0 R+5 DR- RL F200\n7 L Z+10 R0 FMAX\n"
         "8 CYCL DEF 200 DRILLING\n  Q200=+2 ;SET-UP CLEARANCE\n  Q201=-3 ;DEPTH\n"
         "  Q206=+80 ;FEED RATE FOR PLNGNG\n  Q202=+3 ;PLUNGING DEPTH\n  Q210=+0 ;DWELL TIME AT TOP\n"
         "  Q203=+0 ;SURFACE COORDINATE\n  Q204=+10 ;2ND SET-UP CLEARANCE\n  Q211=+0 ;DWELL TIME AT DEPTH\n"
         "9 L X+20 Y+5 R0 FMAX M99\n10 L X+30 R0 FMAX M99\n11 L Z+30 R0 FMAX M30\n12 END PGM CAM MM\n"},
        {PostDialectId::okuma,
         "O1 (CAM)\n(TARGET CONTROL: OKUMA)\nT1 M6\nS1000 M3\nG0 X0 Y0 Z10\nG41 D01\n"
         "G1 Z-2 F100\nG2 X10 Y0 R5 F200\nG40\nG0 Z10\nG71 G81 X20 Y5 Z-3 R2 F80\nX30\nG80\n"
         "M02\n"},
        {PostDialectId::siemens,
         "%_N_CAM_MPF\n;$PATH=/_N_MPF_DIR\n; TARGET CONTROL: SIEMENS\n; CAM\nT1 D1\nM6\n"
         "S1000 M3\nG0 X0 Y0 Z10\nG41 D01\nG1 Z-2 F100\nG2 X10 Y0 CR=5 F200\nG40\nG0 Z10\n"
         "F80\nMCALL CYCLE81(10,2,0,-3,)\nX20 Y5\nX30\nMCALL\nG74 Z1=0\nM30\n"},
    };
    // A refused program ends the test, because there is no value to compare; a wrong text is noted
    // and the remaining families still run.
    for (const Case& c : cases) {
        const auto result = postMillingProgram(kSmallToolpath, c.dialect);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value(), c.expected) << postDialectName(c.dialect);
    }
}

}  // namespace
}  // namespace dorvilex::milling_cam

namespace dorvilex::milling_cam {
namespace {

TEST(CamPostRouting, TheMachinesBrandAndControlPickTheWriterAndTheLabel)
{
    struct Case {
        const char* brand;
        const char* control;
        const char* label;
        const char* firstLines;
    };
    // Blanks around brand and control are trimmed before they are joined, and an empty brand adds
    // no leading blank. The label keeps its capitals and brackets; these are cleaned when the
    // header is written, so "(sl)" appears there as SL.
    for (const Case& c : {
             Case{"Heidenhain", "iTNC 530", "Heidenhain iTNC 530",
                  "0 BEGIN PGM CAM MM\n1 ; TARGET CONTROL: HEIDENHAIN ITNC 530\n"},
             Case{" Siemens", "Sinumerik 840D (sl) ", "Siemens Sinumerik 840D (sl)",
                  "%_N_CAM_MPF\n;$PATH=/_N_MPF_DIR\n; TARGET CONTROL: SIEMENS SINUMERIK 840D SL\n"},
             Case{"", "PAL", "PAL", "(TARGET CONTROL: PAL)\n"},
             Case{"Okuma", "OSP-P300", "Okuma OSP-P300", "(TARGET CONTROL: OKUMA OSP-P300)\n"},
             Case{"Haas", "VF-2", "Haas VF-2", "(TARGET CONTROL: HAAS VF-2)\n"},
         }) {
        const CamPostTarget t = camPostTargetFor(c.brand, c.control);
        EXPECT_EQ(t.label, c.label);
        const auto result = postProcessCamProgram("G0 X1\n", t);
        ASSERT_TRUE(result.ok()) << result.error();
        // Searching backwards from position 0 can match at the very start alone, so this checks a
        // prefix and leaves the rest of the program open.
        EXPECT_EQ(result.value().rfind(c.firstLines, 0), 0u) << result.value();
    }
}

}  // namespace
}  // namespace dorvilex::milling_cam
