#include "app/lathe/workspace/CamPostForm.h"

#include "app/core/base/NumberText.h"

#include <cmath>

namespace dorvilex::lathe::workspace {

namespace {

using K = CamPostFieldKind;

std::optional<int> readWhole(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional(v) : std::nullopt;
}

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
    static const std::vector<CamPostField> fields{
        {"programNumber", "lathe.cad_programNumber", K::text},
        {"rawD", "lathe.cads_postRawD", K::real},
        {"rawL", "lathe.cads_postRawL", K::real},
        {"bore", "lathe.cads_postBore", K::real},
        {"bore2", "lathe.cads_postBore2", K::real},
        {"tRough", "lathe.cad_tRough", K::whole},
        {"fRough", "lathe.cad_fRough", K::real},
        {"sRough", "lathe.cad_sRough", K::whole},
        {"passDepth", "lathe.cad_passDepth", K::real},
        {"tFinish", "lathe.cad_tFinish", K::whole},
        {"fFinish", "lathe.cad_fFinish", K::real},
        {"sFinish", "lathe.cad_sFinish", K::whole},
        {"tThread", "lathe.cad_tThreading", K::whole},
        {"sThread", "S (RPM, G97)", K::whole},
        {"tBoreRough", "lathe.cad_tBoreRough", K::whole},
        {"fBoreRough", "lathe.cad_fRough", K::real},
        {"sBoreRough", "lathe.cad_sRough", K::whole},
        {"internalPassDepth", "lathe.cad_internalPassDepth", K::real},
        {"tBoreFinish", "lathe.cad_tBoreFinish", K::whole},
        {"fBoreFinish", "lathe.cad_fFinish", K::real},
        {"sBoreFinish", "lathe.cad_sFinish", K::whole},
        {"tRadialDrill", "lathe.cad_tRadialDrill", K::whole},
        {"tRadialTap", "lathe.cad_tRadialTap", K::whole},
        {"holeRpm", "lathe.cad_radialRpm", K::whole},
        {"holeFeed", "lathe.cad_radialFeed", K::real},
        {"tRadialMill", "lathe.cad_tRadialMill", K::whole},
        {"slotRpm", "lathe.cad_radialRpm", K::whole},
        {"slotFeed", "lathe.cad_radialFeed", K::real},
        {"slotPass", "lathe.cad_slotPass", K::real},
        {"subPickupZ", "lathe.cad_subPickupZ", K::real},
    };
    return fields;
}

QString formatCompactNumber(double value)
{
    return QString::fromStdString(core::formatFixed(value, value == std::floor(value) ? 0 : 2));
}

std::string camProgramName(const QString& text)
{
    return "O" + text.trimmed().rightJustified(4, QLatin1Char('0')).toStdString();
}

CamPostFieldTexts camPostFirstTexts(const CamPostDialogInputs& in)
{
    return {
        {"programNumber", QStringLiteral("0001")},
        {"rawD", formatCompactNumber(in.maxDiameter)},
        {"rawL", formatCompactNumber(in.rawLength)},
        {"bore", formatCompactNumber(in.bore1)},
        {"bore2", formatCompactNumber(in.bore2)},
        {"tRough", QStringLiteral("1")},
        {"fRough", QStringLiteral("0.25")},
        {"sRough", QStringLiteral("200")},
        {"passDepth", QStringLiteral("2.0")},
        {"tFinish", QStringLiteral("2")},
        {"fFinish", QStringLiteral("0.10")},
        {"sFinish", QStringLiteral("250")},
        {"tThread", QStringLiteral("3")},
        {"sThread", QStringLiteral("600")},
        {"tBoreRough", QStringLiteral("11")},
        {"fBoreRough", QStringLiteral("0.15")},
        {"sBoreRough", QStringLiteral("150")},
        {"internalPassDepth", QStringLiteral("1.5")},
        {"tBoreFinish", QStringLiteral("12")},
        {"fBoreFinish", QStringLiteral("0.08")},
        {"sBoreFinish", QStringLiteral("200")},
        {"tRadialDrill", QStringLiteral("10")},
        {"tRadialTap", QStringLiteral("0")},
        {"holeRpm", QStringLiteral("2000")},
        {"holeFeed", QStringLiteral("60")},
        {"tRadialMill", QStringLiteral("12")},
        {"slotRpm", QStringLiteral("3000")},
        {"slotFeed", QStringLiteral("80")},
        {"slotPass", QStringLiteral("2")},
        {"subPickupZ", QStringLiteral("5.0")},
    };
}

CamPostSettings camPostSettingsFrom(const CamPostFieldTexts& texts, bool channel2Choice,
                                    const CamPostDialogInputs& in)
{
    const auto text = [&texts](const char* id) {
        const auto it = texts.find(id);
        return it == texts.end() ? QString() : it->second;
    };
    const auto whole
        = [&text](const char* id, int fallback) { return readWhole(text(id)).value_or(fallback); };
    const auto real
        = [&text](const char* id, double fallback) { return readReal(text(id)).value_or(fallback); };

    CamPostSettings s;
    s.programName = camProgramName(text("programNumber"));
    s.rawDiameter = real("rawD", in.maxDiameter);
    s.rawLength = real("rawL", in.rawLength);
    s.bore1 = real("bore", 0.0);
    s.channel2Enabled = channel2Choice && in.hasChannel2;
    s.bore2 = s.channel2Enabled ? real("bore2", 0.0) : 0.0;
    s.subPickupZ = real("subPickupZ", 5.0);

    lathe_cam::LatheCamOptions& o = s.camOptions;
    o.roughTool = whole("tRough", 1);
    o.roughFeed = real("fRough", 0.25);
    o.roughSpeed = whole("sRough", 200);
    o.depthOfCut = real("passDepth", 2.0);
    o.finishTool = whole("tFinish", 2);
    o.finishFeed = real("fFinish", 0.1);
    o.finishSpeed = whole("sFinish", 250);
    o.threadTool = whole("tThread", 3);
    o.threadRpm = whole("sThread", 600);
    // Fixed for this dialog: the work offset and the bar's drilling and boring.
    o.workOffset = 54;
    o.drillTool = 10;
    o.boringTool = 11;
    o.drillFeed = 0.05;
    o.boringFeed = 0.08;
    o.boringSpeed = 150;

    InternalTurningSettings& i = s.internal;
    i.roughTool = whole("tBoreRough", 11);
    i.roughFeed = real("fBoreRough", 0.15);
    i.roughSpeed = whole("sBoreRough", 150);
    i.passDepth = real("internalPassDepth", 1.5);
    i.finishTool = whole("tBoreFinish", 12);
    i.finishFeed = real("fBoreFinish", 0.08);
    i.finishSpeed = whole("sBoreFinish", 200);
    o.internalFinishTool = i.finishTool;

    s.radialHoles.drillTool = whole("tRadialDrill", 10);
    s.radialHoles.tapTool = whole("tRadialTap", 0);
    s.radialHoles.liveToolRpm = whole("holeRpm", 2000);
    s.radialHoles.feed = real("holeFeed", 60.0);
    s.radialSlots.millTool = whole("tRadialMill", 12);
    s.radialSlots.liveToolRpm = whole("slotRpm", 3000);
    s.radialSlots.feed = real("slotFeed", 80.0);
    s.radialSlots.depthPerPass = real("slotPass", 2.0);
    return s;
}

std::optional<std::string> camPostRefusedField(const CamPostFieldTexts& texts, const CamPostDialogInputs& in)
{
    struct Section {
        bool shown;
        std::vector<const char*> ids;
    };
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
            if (v && *v <= 0.0)
                return std::string(id);
        }
    }
    return std::nullopt;
}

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
