/*
 * Holds the post dialog's fields and turns their texts into the settings the lathe post takes. The
 * field table supplies ids and first texts; camPostFirstTexts fills the form from it and from the
 * job's sizes, and camPostSettingsFrom reads the texts back, falling back to the same table.
 * camPostRefusedField names a shown field whose value is zero or negative. applyCamPostSettings
 * then copies the settings into one channel's post input. The ids are plain strings shared by all
 * these steps, so renaming one means changing it everywhere.
 */
#include "app/lathe/workspace/CamPostForm.h"

#include "app/core/base/NumberText.h"

#include <cmath>
#include <cstring>

namespace dorvilex::lathe::workspace {

namespace {

using K = CamPostFieldKind;

// The whole text must be a base-10 integer: " 12 " gives 12, while "12.5" and an empty text give
// none instead of a cut value.
std::optional<int> readWhole(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional(v) : std::nullopt;
}

// Accepts a decimal comma, so "0,25" reads as 0.25. Infinities and NaN count as unreadable, which
// keeps them out of the settings.
std::optional<double> readReal(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto v = core::parseDouble(t.toStdString());
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

}  // namespace

const std::vector<CamPostField>& camPostFields()
{
    // Each row has the id, the label, the kind and the first text. The stock sizes and bores carry
    // no first text because theirs come from the job. The pointers handed out stay valid, as the
    // table is built once and never changed.
    static const std::vector<CamPostField> fields{
        {"programNumber", "lathe.cad_programNumber", K::text, "0001"},
        {"rawD", "lathe.cads_postRawD", K::real},
        {"rawL", "lathe.cads_postRawL", K::real},
        {"bore", "lathe.cads_postBore", K::real},
        {"bore2", "lathe.cads_postBore2", K::real},
        {"tRough", "lathe.cad_tRough", K::whole, "1"},
        {"fRough", "lathe.cad_fRough", K::real, "0.25"},
        {"sRough", "lathe.cad_sRough", K::whole, "200"},
        {"passDepth", "lathe.cad_passDepth", K::real, "2.0"},
        {"tFinish", "lathe.cad_tFinish", K::whole, "2"},
        {"fFinish", "lathe.cad_fFinish", K::real, "0.10"},
        {"sFinish", "lathe.cad_sFinish", K::whole, "250"},
        {"tThread", "lathe.cad_tThreading", K::whole, "3"},
        {"sThread", "S (RPM, G97)", K::whole, "600"},
        {"tBoreRough", "lathe.cad_tBoreRough", K::whole, "11"},
        {"fBoreRough", "lathe.cad_fRough", K::real, "0.15"},
        {"sBoreRough", "lathe.cad_sRough", K::whole, "150"},
        {"internalPassDepth", "lathe.cad_internalPassDepth", K::real, "1.5"},
        {"tBoreFinish", "lathe.cad_tBoreFinish", K::whole, "12"},
        {"fBoreFinish", "lathe.cad_fFinish", K::real, "0.08"},
        {"sBoreFinish", "lathe.cad_sFinish", K::whole, "200"},
        {"tRadialDrill", "lathe.cad_tRadialDrill", K::whole, "10"},
        {"tRadialTap", "lathe.cad_tRadialTap", K::whole, "0"},
        {"holeRpm", "lathe.cad_radialRpm", K::whole, "2000"},
        {"holeFeed", "lathe.cad_radialFeed", K::real, "60"},
        {"tRadialMill", "lathe.cad_tRadialMill", K::whole, "12"},
        {"slotRpm", "lathe.cad_radialRpm", K::whole, "3000"},
        {"slotFeed", "lathe.cad_radialFeed", K::real, "80"},
        {"slotPass", "lathe.cad_slotPass", K::real, "2"},
        {"subPickupZ", "lathe.cad_subPickupZ", K::real, "5.0"},
    };
    return fields;
}

// Whole values lose their decimals and others get two: 50 gives "50", 50.5 gives "50.50".
QString formatCompactNumber(double value)
{
    return QString::fromStdString(core::formatFixed(value, value == std::floor(value) ? 0 : 2));
}

// Pads to at least four characters: "12" gives O0012 and an empty text O0000. Longer texts are
// kept in full, as rightJustified does not cut by default.
std::string camProgramName(const QString& text)
{
    return "O" + text.trimmed().rightJustified(4, QLatin1Char('0')).toStdString();
}

CamPostFieldTexts camPostFirstTexts(const CamPostDialogInputs& in)
{
    CamPostFieldTexts texts{
        {"rawD", formatCompactNumber(in.maxDiameter)},
        {"rawL", formatCompactNumber(in.rawLength)},
        {"bore", formatCompactNumber(in.bore1)},
        {"bore2", formatCompactNumber(in.bore2)},
    };
    for (const CamPostField& f : camPostFields())
        if (f.firstText)
            texts.emplace(f.id, QString::fromUtf8(f.firstText));
    // emplace never replaces an entry, so the job's sizes set above would win over a first text
    // with the same id.
    return texts;
}

// Reads the form into settings and never fails: a bad text is replaced, not reported.
CamPostSettings camPostSettingsFrom(const CamPostFieldTexts& texts, bool channel2Choice,
                                    const CamPostDialogInputs& in)
{
    const auto text = [&texts](const char* id) {
        const auto it = texts.find(id);
        return it == texts.end() ? QString() : it->second;
    };
    // A text that does not read gives the field's first text; the stock's
    // sizes, which have none, the value given.
    const auto first = [](const char* id) {
        for (const CamPostField& f : camPostFields())
            if (f.firstText && std::strcmp(f.id, id) == 0)
                return QString::fromUtf8(f.firstText);
        return QString();
    };
    // Three steps: the typed text, the field's first text, then 0. An entry of "abc" in tRough
    // therefore gives tool 1.
    const auto whole
        = [&](const char* id) { return readWhole(text(id)).value_or(readWhole(first(id)).value_or(0)); };
    const auto real
        = [&](const char* id) { return readReal(text(id)).value_or(readReal(first(id)).value_or(0.0)); };
    const auto realOr
        = [&text](const char* id, double fallback) { return readReal(text(id)).value_or(fallback); };

    CamPostSettings s;
    // The program number has no such fallback: when its text is missing, the name is O0000, not
    // O0001.
    s.programName = camProgramName(text("programNumber"));
    s.rawDiameter = realOr("rawD", in.maxDiameter);
    s.rawLength = realOr("rawL", in.rawLength);
    // Unlike the raw sizes, an unreadable bore becomes 0 and not the job's bore.
    s.bore1 = realOr("bore", 0.0);
    // Channel 2 needs both the user's choice and a drawn trace; otherwise its bore is forced to 0
    // even if the field holds a number.
    s.channel2Enabled = channel2Choice && in.hasChannel2;
    s.bore2 = s.channel2Enabled ? realOr("bore2", 0.0) : 0.0;
    s.subPickupZ = real("subPickupZ");

    lathe_cam::LatheCamOptions& o = s.camOptions;
    o.roughTool = whole("tRough");
    o.roughFeed = real("fRough");
    o.roughSpeed = whole("sRough");
    o.depthOfCut = real("passDepth");
    o.finishTool = whole("tFinish");
    o.finishFeed = real("fFinish");
    o.finishSpeed = whole("sFinish");
    o.threadTool = whole("tThread");
    o.threadRpm = whole("sThread");
    // Fixed for this dialog: the work offset and the bar's drilling and boring.
    o.workOffset = 54;
    o.drillTool = 10;
    o.boringTool = 11;
    o.drillFeed = 0.05;
    o.boringFeed = 0.08;
    o.boringSpeed = 150;

    InternalTurningSettings& i = s.internal;
    i.roughTool = whole("tBoreRough");
    i.roughFeed = real("fBoreRough");
    i.roughSpeed = whole("sBoreRough");
    i.passDepth = real("internalPassDepth");
    i.finishTool = whole("tBoreFinish");
    i.finishFeed = real("fBoreFinish");
    i.finishSpeed = whole("sBoreFinish");
    // The same tool number goes to both places, so this line must come after i.finishTool is read.
    o.internalFinishTool = i.finishTool;

    s.radialHoles.drillTool = whole("tRadialDrill");
    s.radialHoles.tapTool = whole("tRadialTap");
    s.radialHoles.liveToolRpm = whole("holeRpm");
    s.radialHoles.feed = real("holeFeed");
    s.radialSlots.millTool = whole("tRadialMill");
    s.radialSlots.liveToolRpm = whole("slotRpm");
    s.radialSlots.feed = real("slotFeed");
    s.radialSlots.depthPerPass = real("slotPass");
    return s;
}

// Returns the id of the first field, in the order below, whose value is zero or negative, or none
// when all pass.
std::optional<std::string> camPostRefusedField(const CamPostFieldTexts& texts, const CamPostDialogInputs& in)
{
    struct Section {
        bool shown;
        std::vector<const char*> ids;
    };
    // Tool numbers are left out of the check, and tRadialTap even starts at 0. A section the job
    // does not need is not checked, so a bad value in it cannot block the dialog.
    const Section sections[] = {
        {true, {"fRough", "sRough", "passDepth", "fFinish", "sFinish"}},
        {in.hasThreads, {"sThread"}},
        {in.hasInternal, {"fBoreRough", "sBoreRough", "internalPassDepth", "fBoreFinish", "sBoreFinish"}},
        {in.hasRadialHoles, {"holeRpm", "holeFeed"}},
        {in.hasRadialSlots, {"slotRpm", "slotFeed", "slotPass"}},
    };
    for (const Section& section : sections) {
        if (!section.shown)
            continue;
        for (const char* id : section.ids) {
            const auto it = texts.find(id);
            if (it == texts.end())
                continue;
            const auto v = readReal(it->second);
            // An unreadable text is let through because camPostSettingsFrom replaces it with the
            // first text. Whole-number fields are read as reals here, so "-0.5" is refused too.
            if (v && *v <= 0.0)
                return std::string(id);
        }
    }
    return std::nullopt;
}

// The channel is written to the input and to both live-tool option sets, which must agree. The
// program name is the same for both channels here; the caller adds any suffix afterwards.
void applyCamPostSettings(const CamPostSettings& s, int channel, lathe_cam::LathePostInput& input)
{
    input.channel = channel;
    input.options = s.camOptions;
    input.programName = s.programName;
    input.geometry.rawDiameter = s.rawDiameter;
    input.geometry.rawLength = s.rawLength;
    input.rawBore = channel == 2 ? s.bore2 : s.bore1;
    input.holeOptions = s.radialHoles;
    input.holeOptions.channel = channel;
    input.slotOptions = s.radialSlots;
    input.slotOptions.channel = channel;
    // The pickup concerns both channels' programs once the second one runs.
    if (s.channel2Enabled)
        input.pickupZ = s.subPickupZ;
}

}  // namespace dorvilex::lathe::workspace
