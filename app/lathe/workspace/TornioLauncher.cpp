#include "app/lathe/workspace/TornioLauncher.h"

#include "app/core/base/EnumTable.h"
#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/workspace/ToolLibrary.h"
#include "app/lathe_wizard/wizard/WizardConfig.h"

#include <algorithm>
#include <cctype>

namespace dorvilex::lathe::workspace {
namespace {

void log(const std::string& line) { core::debugLog(line); }
std::string num(double v) { return core::formatDouble(v); }
std::string two(int n) { return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n); }
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The controls with a demonstration program of their own.
constexpr core::EnumName<EngineDialect> kDemoAssets[] = {
    {EngineDialect::siemens, "assets/gcode_examples/demo_siemens_lathe.mpf"},
    {EngineDialect::okuma, "assets/gcode_examples/demo_okuma_lathe.min"},
    {EngineDialect::heidenhain, "assets/gcode_examples/demo_heidenhain_lathe.nc"},
};

}  // namespace

std::string LatheControlTarget::modelName() const
{
    std::string name = trim(controlName);
    const std::string brand = lower(trim(brandName));
    if (!brand.empty() && lower(name).rfind(brand, 0) == 0) {
        name = name.substr(brand.size());
        const auto keep = name.find_first_not_of(" \t\r\n-_");
        name = keep == std::string::npos ? std::string() : name.substr(keep);
    }
    return name;
}

std::string demoAssetFor(EngineDialect dialect)
{
    for (const core::EnumName<EngineDialect>& row : kDemoAssets)
        if (row.value == dialect)
            return row.name;
    return {};
}

core::Result<LatheWizardConfig> wizardConfigFromText(const std::string& text)
{
    using R = core::Result<LatheWizardConfig>;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        return R::failure("not JSON");
    const core::Result<lathe_wizard::LatheWizardConfig> read
        = lathe_wizard::LatheWizardConfig::fromJson(json);
    if (!read)
        return R::failure(read.error());
    const lathe_wizard::LatheWizardConfig& a = *read;
    LatheWizardConfig w;
    w.machineType = static_cast<WizardMachineType>(static_cast<int>(a.machineType));
    w.axisCount = a.axisCount;
    w.hasLiveTooling = a.hasLiveTooling;
    w.tailstockType = static_cast<TailstockType>(static_cast<int>(a.tailstockType));
    w.rawDiameter = a.rawDiameter;
    w.rawLength = a.rawLength;
    w.isSolid = a.isSolid;
    w.rawInnerDiameter = a.rawInnerDiameter;
    w.gripLength = a.gripLength;
    w.lunghezzaBussola = a.lunghezzaBussola;
    w.margineBussola = a.margineBussola;
    w.sporgenzaBussola = a.sporgenzaBussola;
    w.workOffsetCode = a.workOffsetCode;
    w.generatedGCode = a.generatedGCode.value_or(std::string());
    w.generatedGCodeChannel2 = a.generatedGCodeChannel2.value_or(std::string());
    for (const lathe_wizard::WizardAxis& axis : a.axes)
        w.axes.push_back(AxisConfig{axis.name, axis.function, axis.isPositive, axis.minLimit, axis.maxLimit});
    // Both lists name the lathe's tool kinds in the same order.
    for (const lathe_wizard::WizardTurretSlot& slot : a.turretSlots) {
        WizardTurretSlot out{slot.position, slot.corrector, std::nullopt};
        if (slot.toolType)
            out.toolType = static_cast<ToolType>(static_cast<int>(*slot.toolType));
        w.turretSlots.push_back(out);
    }
    return w;
}

LatheTool wizardSlotTool(const WizardTurretSlot& slot, const LatheText& text)
{
    LatheTool t;
    const ToolType type = slot.toolType.value_or(ToolType::turning);
    t.toolNumber = slot.slotNumber;
    t.name = text("lathe." + toolTypeLabelKey(type));
    t.type = type;
    t.insertShape = InsertShape::D;
    t.tip = TipDirection::tip3;
    t.noseRadius = 0.4;
    t.inscribedDiameter = 9.525;
    t.isActive = true;
    t.threadPitch = 1.25;
    t.threadAngle = 60.0;
    t.holderType = HolderType::frontaleEsterno;
    t.sporgenza = 30.0;
    t.glbToolId.clear();
    t.nominalKey.clear();
    t.mountOffsets.clear();
    t.offsetX = t.offsetY = t.offsetZ = 0.0;
    t.baseGeometryX = t.baseGeometryZ = 0.0;
    t.drillDiameter = t.millingDiameter = t.tipAngle = t.cuttingLength = 0.0;
    t.shankLength = t.shankDiameter = t.segmentRadius = t.bAngle = 0.0;
    t.visualOffsetX = t.visualOffsetY = t.visualRotation = 0.0;
    t.flipHorizontal = t.flipVertical = false;
    return t;
}

TornioLauncher::TornioLauncher(LatheState& state, lathe::ViewSettings& settings, ToolLibraries& libraries,
                               Env env)
    : m_state(state), m_settings(settings), m_libraries(libraries), m_env(std::move(env))
{
}

void TornioLauncher::onFirstFrame(const std::optional<LatheControlTarget>& config)
{
    if (config)
        applyConfig(*config);
    loadToolLibraries();
    if (!m_state.toolTable.hasTools())
        log("🔧 TornioLauncher: torretta vuota (nessun kit auto)");
    if (m_env.setProjectMachineModel)
        m_env.setProjectMachineModel(m_state.hasFiveAxesOrSubSpindle() ? "KWL 5AX" : "KWL 2AX");
    const auto material = static_cast<WorkpieceMaterialType>(static_cast<int>(m_settings.defaultMaterial));
    m_state.mounting.setMaterialType(1, material);
    if (m_settings.defaultUnitSystem == cnc::UnitSystem::inch)
        m_state.config.setInch();
    else
        m_state.config.setMetric();
    m_state.config.setXIsDiametral(m_settings.xIsDiametral);
    log("🔧 TornioLauncher: Impostazioni predefinite applicate - Materiale: "
        + std::to_string(static_cast<int>(material)) + ", Unità: "
        + (m_settings.defaultUnitSystem == cnc::UnitSystem::inch ? std::string("inch")
                                                                 : std::string("metric"))
        + ", X: " + (m_settings.xIsDiametral ? "diametrale" : "radiale"));
}

void TornioLauncher::loadToolLibraries()
{
    log(std::string("🔧 TornioLauncher: Libreria utensili CH1 ")
        + (m_libraries.loadLibrary(1) ? "caricata" : "vuota/nuova"));
    log(std::string("🔧 TornioLauncher: Libreria utensili CH2 ")
        + (m_libraries.loadLibrary(2) ? "caricata" : "vuota/nuova"));
}

void TornioLauncher::applyConfig(const LatheControlTarget& c)
{
    log("Tornio configurato per: " + c.brandName + " - " + c.controlName);
    log("Codici G supportati: " + std::to_string(c.gCodeNames.size()));
    log("Codici M supportati: " + std::to_string(c.mCodeNames.size()));
    m_state.config.setSupportedCodes(c.gCodes, c.mCodes);
    m_state.config.setControl(c.brandName, c.modelName());
    const EngineDialect dialect
        = m_env.dialectOf ? m_env.dialectOf(c.brandName, c.controlName) : EngineDialect::fanuc;
    m_state.config.setProgramDialect(dialect);

    const std::string asset = demoAssetFor(dialect);
    if (!asset.empty()) {
        std::string error;
        const auto text = m_env.readAsset ? m_env.readAsset(asset, &error) : std::nullopt;
        if (text) {
            m_state.setProgramText(1, *text);
            m_startupProgram = StartupProgram::demo;
        } else
            log("⚠️ TornioLauncher: demo " + std::string(valueName(dialect)) + " non caricato: " + error);
        if (m_env.seedDialectDemoProject)
            m_env.seedDialectDemoProject(dialect);
    }
    LatheStatePersistence persistence(m_env.preferences, m_env.clock);
    persistence.savePreferredControl(c.brandName, c.modelName());
    log("Codici G oggetti: " + std::to_string(c.gCodes.size())
        + ", M oggetti: " + std::to_string(c.mCodes.size()));
    if (!c.wizard)
        return;
    const LatheWizardConfig& w = *c.wizard;
    log("Configurazione macchina dal wizard:");
    log("  - Assi: " + std::to_string(w.axisCount));
    log(std::string("  - Utensili motorizzati: ") + (w.hasLiveTooling ? "true" : "false"));
    log("  - Contropunta/Contromandrino: " + std::string(valueName(w.tailstockType)));
    log("  - Diametro grezzo: " + num(w.rawDiameter));
    log("  - Lunghezza grezzo: " + num(w.rawLength));

    const MachineType type
        = w.machineType == WizardMachineType::fantinaMobileSemplice ? MachineType::fantinaMobileSemplice
          : w.machineType == WizardMachineType::fantinaMobile       ? MachineType::fantinaMobile
                                                                    : MachineType::mandrinoTornio;
    const bool sliding = type != MachineType::mandrinoTornio;
    log("✅ TornioLauncher: Tipo macchina selezionato: " + std::to_string(static_cast<int>(w.machineType))
        + " → " + std::string(valueName(type)));
    double grip = w.gripLength;
    if (sliding) {
        grip = w.rawLength + w.lunghezzaBussola + w.margineBussola;
        log("✅ TornioLauncher: Fantina mobile - Presa pinza calcolata: " + num(grip) + "mm");
        log("✅ TornioLauncher: (Pezzo " + num(w.rawLength) + " + Bussola " + num(w.lunghezzaBussola)
            + " + Margine " + num(w.margineBussola) + ")");
        log("✅ TornioLauncher: Sporgenza iniziale: " + num(w.sporgenzaBussola) + "mm");
    } else {
        log("✅ TornioLauncher: Presa griffe: " + num(grip) + "mm");
    }
    const int n = w.workOffsetCode;
    log("✅ TornioLauncher: Work offset: G" + std::to_string(n));
    persistence.restoreTurretSizes(m_state, 12);
    log("✅ TornioLauncher: Torretta CAN1=" + std::to_string(m_state.rig(1).turretSize)
        + " CAN2=" + std::to_string(m_state.rig(2).turretSize));

    WorkpieceOptions options;
    options.machineType = type;
    options.isTubolare = !w.isSolid;
    options.innerDiameter = w.rawInnerDiameter;
    options.gripLength = grip;
    options.lunghezzaBussola = w.lunghezzaBussola;
    options.margineBussola = w.margineBussola;
    options.sporgenzaBussola = w.sporgenzaBussola;
    m_state.mounting.setWorkpiece(w.rawDiameter, w.rawLength, options);
    log("✅ TornioLauncher: Pezzo Ø" + num(w.rawDiameter) + " x " + num(w.rawLength) + "mm, presa " + num(grip)
        + "mm");
    log("✅ TornioLauncher: Tipo: "
        + (w.isSolid ? std::string("pieno") : "tubolare (ø" + num(w.rawInnerDiameter) + ")"));

    double z = 0.0;
    if (sliding) {
        z = -(50.0 + w.lunghezzaBussola + w.sporgenzaBussola);
        log("📍 TornioLauncher: Fantina Mobile - Z0 = punta barra esposta");
        log("📍 TornioLauncher: Offset Z calcolato: " + num(z) + " (50 + " + num(w.lunghezzaBussola) + " + "
            + num(w.sporgenzaBussola) + ")");
    } else {
        const double stickOut = w.rawLength - w.gripLength;
        z = -(w.gripLength + stickOut);
        log("📍 TornioLauncher: Tornio Tradizionale - Z0 = faccia pezzo");
        log("📍 TornioLauncher: gripLength (presa): " + num(w.gripLength));
        log("📍 TornioLauncher: pieceLength: " + num(w.rawLength));
        log("📍 TornioLauncher: sporgenza: " + num(stickOut));
        log("📍 TornioLauncher: Offset Z calcolato: " + num(z));
    }
    log("📍 TornioLauncher: Offset X = " + num(0.0));
    m_state.tooling.setWorkOffset(n - 54, Point3{0.0, 0.0, z});
    m_state.tooling.selectWorkOffsetNumber(n);
    log("✅ TornioLauncher: Origine G" + std::to_string(n) + " impostata e attivata");
    log("✅ TornioLauncher: G" + std::to_string(n) + " offset = X:" + num(0.0) + " Y:0.0 Z:" + num(z));

    if (!w.generatedGCode.empty()) {
        log("✅ TornioLauncher: Caricamento G-code canale 1 (" + std::to_string(w.generatedGCode.size())
            + " caratteri)");
        log("✅ TornioLauncher: Prime 200 chars: " + w.generatedGCode.substr(0, 200));
        m_state.setProgramText(1, w.generatedGCode);
        m_startupProgram = StartupProgram::wizard;
        log("✅ TornioLauncher: channel1Code impostato, length: " + std::to_string(w.generatedGCode.size()));
    } else {
        log("⚠️ TornioLauncher: Nessun G-code canale 1 generato dal wizard");
    }
    if (!w.generatedGCodeChannel2.empty()) {
        log("✅ TornioLauncher: Caricamento G-code canale 2 ("
            + std::to_string(w.generatedGCodeChannel2.size()) + ")");
        m_state.setProgramText(2, w.generatedGCodeChannel2);
        m_startupProgram = StartupProgram::wizard;
        log("✅ TornioLauncher: channel2Code impostato, length: "
            + std::to_string(w.generatedGCodeChannel2.size()));
    } else if (w.tailstockType == TailstockType::subSpindle) {
        log("⚠️ TornioLauncher: Contromandrino presente ma nessun G-code canale 2");
    }
    m_state.mounting.setTailstockType(w.tailstockType);
    log("✅ TornioLauncher: Tailstock: " + std::string(valueName(w.tailstockType)));
    if (!w.axes.empty()) {
        m_state.config.setAxisConfigs(w.axes);
        std::string names;
        for (const AxisConfig& a : w.axes)
            names += (names.empty() ? "" : ", ") + a.name;
        log("✅ TornioLauncher: Assi configurati: " + names);
    }
    if (!w.turretSlots.empty())
        addWizardTools(w);
}

void TornioLauncher::addWizardTools(const LatheWizardConfig& w)
{
    // The library is read first, so the wizard's tools join the user's and
    // the file is written once with both.
    m_libraries.loadLibrary(1);
    log("🔧 TornioLauncher: Caricamento " + std::to_string(w.turretSlots.size()) + " utensili dal wizard");
    bool added = false;
    for (const WizardTurretSlot& slot : w.turretSlots) {
        if (!slot.toolType)
            continue;
        const LatheTool tool = wizardSlotTool(slot, m_state.text());
        if (m_state.toolTable.turret(1).addTool(tool) > 0)
            added = true;
        log("  ✅ Aggiunto T" + two(slot.slotNumber) + two(slot.correctorNumber) + ": " + tool.name);
    }
    if (added) {
        m_state.toolTable.changed();
        m_libraries.saveLibrary(1);
    }
    log("✅ TornioLauncher: Utensili caricati nella tabella");
}

}  // namespace dorvilex::lathe::workspace
