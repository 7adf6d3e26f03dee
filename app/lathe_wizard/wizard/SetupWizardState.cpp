#include "app/lathe_wizard/wizard/SetupWizardState.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/lathe_cad/drawing/SampleDrawing.h"
#include "app/lathe_cam/post/LathePostProcessor.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <exception>

namespace dorvilex::lathe_wizard {

namespace {

constexpr std::array<const char*, 6> kAxisNames = {"X", "Z", "Y", "C", "B", "A"};
constexpr std::array<const char*, 6> kAxisFunctions = {
    "radiale", "longitudinale", "verticale", "rotazione_mandrino", "rotazione_utensile", "avanzamento_barra"};

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A typed text that lands in a program's block or comment: a line break
// would start blocks of its own.
std::string oneLine(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return out;
}

// Inside a "( … )" comment a closing bracket would end it early.
std::string commentSafe(std::string_view text)
{
    std::string out = oneLine(text);
    for (char& c : out) {
        if (c == '(')
            c = '[';
        else if (c == ')')
            c = ']';
    }
    return out;
}

}  // namespace

SetupWizardState::SetupWizardState(std::string control, std::string brand, WizardEnv env)
    : controlName(std::move(control)), brandName(std::move(brand)), m_env(std::move(env))
{
    if (m_env.breadcrumb)
        m_env.breadcrumb("setup.wizard");
    buildDefaultAxes();
    buildTurretSlots();
}

void SetupWizardState::buildDefaultAxes()
{
    axes.clear();
    for (int j = 0; j < axisCount; ++j) {
        if (j < 6)
            axes.push_back(
                {kAxisNames[static_cast<std::size_t>(j)], kAxisFunctions[static_cast<std::size_t>(j)], true});
        else
            axes.push_back({"U" + std::to_string(j - 5), "custom", true});
    }
}

void SetupWizardState::buildTurretSlots()
{
    turretSlots.clear();
    for (int p = 1; p <= turretSlotCount; ++p)
        turretSlots.push_back(WizardTurretSlot{p, p, std::nullopt, std::nullopt});
}

bool SetupWizardState::goToNextStep()
{
    if (currentStep >= kWizardStepCount - 1)
        return true;
    ++currentStep;
    return false;
}

void SetupWizardState::goToPreviousStep()
{
    if (currentStep > 0)
        --currentStep;
}

StepBar SetupWizardState::barState(int bar) const
{
    if (bar < currentStep)
        return StepBar::done;
    return bar == currentStep ? StepBar::current : StepBar::todo;
}

void SetupWizardState::setMachineType(WizardMachineType type)
{
    machineType = type;
    if (type == WizardMachineType::fantinaMobile && axisCount < 3) {
        axisCount = 5;
        buildDefaultAxes();
    }
}

void SetupWizardState::setAxisCount(int count)
{
    if (count < 1 || isAxisCountLocked(count, machineType))
        return;
    axisCount = count;
    buildDefaultAxes();
}

bool SetupWizardState::isRotaryAxisName(std::string_view name)
{
    const std::string u = upper(name);
    return u == "B" || u == "C";
}

void SetupWizardState::renameAxis(std::size_t index, std::string_view text)
{
    if (index >= axes.size())
        return;
    axes[index].name = upper(text.substr(0, std::min<std::size_t>(1, text.size())));
}

std::optional<std::size_t> SetupWizardState::barFeedAxis() const
{
    for (std::size_t i = 0; i < axes.size(); ++i)
        if (axes[i].function == "avanzamento_barra" || upper(axes[i].name) == "A")
            return i;
    return std::nullopt;
}

double SetupWizardState::clampRawLength(double length) { return std::clamp(length, 20.0, 3000.0); }

double SetupWizardState::maxRawInnerDiameter() const { return std::clamp(rawDiameter - 2.0, 5.0, 498.0); }

void SetupWizardState::setRawDiameter(double diameter)
{
    rawDiameter = std::clamp(diameter, 4.0, 500.0);
    // A bar made thinner takes its bore with it: the bore stays at least
    // 1 mm of wall under the diameter.
    rawInnerDiameter = std::clamp(rawInnerDiameter, 4.0, maxRawInnerDiameter());
}

void SetupWizardState::setRawLength(double length)
{
    rawLength = clampRawLength(length);
    // The jaws cannot hold more than the bar, and 10 mm stay out of them.
    if (gripLength > gripMaximum())
        gripLength = std::max(5.0, gripMaximum());
}

void SetupWizardState::setSolid(bool solid)
{
    isSolid = solid;
    if (!solid && rawInnerDiameter >= rawDiameter - 2.0)
        rawInnerDiameter = std::clamp(rawDiameter * 0.5, 4.0, maxRawInnerDiameter());
}

void SetupWizardState::setRawInnerDiameter(double diameter)
{
    rawInnerDiameter = std::clamp(diameter, 4.0, maxRawInnerDiameter());
}

void SetupWizardState::setGripLength(double grip)
{
    gripLength = std::clamp(grip, 5.0, std::max(5.0, gripMaximum()));
}

void SetupWizardState::selectWorkOffset(int code)
{
    if (code < 54 || code > 59)
        return;
    workOffsetCode = code;
    camOptions = withWorkOffset(camOptions, code);
}

void SetupWizardState::setTurretSlotCount(std::optional<int> count)
{
    if (!count || *count == turretSlotCount || *count < 1)
        return;
    turretSlotCount = *count;
    buildTurretSlots();
}

void SetupWizardState::setSlotToolType(std::size_t index, std::optional<WizardToolType> type)
{
    if (index >= turretSlots.size())
        return;
    turretSlots[index] = turretSlots[index].copyWith(type, !type.has_value());
}

int SetupWizardState::configuredSlotCount() const
{
    return static_cast<int>(std::count_if(turretSlots.begin(), turretSlots.end(),
                                          [](const WizardTurretSlot& s) { return s.isConfigured(); }));
}

void SetupWizardState::setDrawnProfile(lathe_cad::LatheRecoveryRecord record)
{
    drawingImagePath = record.imagePath.empty() ? std::nullopt : std::optional<std::string>(record.imagePath);
    profileSegments = record.segments;
    drawnProfile = std::move(record);
    m_programFromEditor = false;
}

void SetupWizardState::setManualProfile(std::vector<cad::ContourSegment> segments)
{
    profileSegments = std::move(segments);
    m_programFromEditor = false;
}

void SetupWizardState::setDxfProfile(DxfImportResult result)
{
    // Moved, not copied: a drawing of a million lines is a million segments.
    profileSegments = std::move(result.segments);
    result.segments.clear();
    dxfProfile = std::move(result);
    m_programFromEditor = false;
}

void SetupWizardState::setProgramFromEditor(std::string text)
{
    channel1Program = std::move(text);
    profileSegments = {cad::ContourSegment{}};
    m_programFromEditor = true;
}

void SetupWizardState::clearProfile()
{
    drawingImagePath.reset();
    drawnProfile.reset();
    dxfProfile.reset();
    imageAnalysis.reset();
    profileSegments.clear();
    m_programFromEditor = false;
}

ProfileStatus SetupWizardState::profileStatus() const
{
    if (drawnProfile)
        return ProfileStatus::drawn;
    if (dxfProfile)
        return ProfileStatus::dxf;
    if (imageAnalysis)
        return ProfileStatus::analysed;
    if (drawingImagePath && !drawingImagePath->empty())
        return ProfileStatus::imageLoaded;
    return ProfileStatus::undefined;
}

int SetupWizardState::profileStatusCount() const
{
    switch (profileStatus()) {
    case ProfileStatus::drawn:
        return static_cast<int>(drawnProfile->segments.size());
    case ProfileStatus::dxf:
        return static_cast<int>(dxfProfile->entityCount);
    case ProfileStatus::analysed:
        return imageAnalysis->linesDetected;
    default:
        return 0;
    }
}

std::optional<std::string> SetupWizardState::finishProblem() const
{
    if (!isSolid && rawInnerDiameter >= rawDiameter)
        return std::string("wz_boreTooWide");
    if (rawLength < gripLength)
        return std::string("wz_gripLongerThanBar");
    return std::nullopt;
}

std::string SetupWizardState::programTitle() const
{
    if (!projectTitle.empty())
        return projectTitle;
    return upper(brandName + " " + controlName);
}

std::vector<WizardAxis> SetupWizardState::configAxes() const
{
    std::vector<WizardAxis> out;
    for (const WizardAxisEntry& e : axes)
        out.push_back(WizardAxis{e.name, e.function, e.isPositive, -1000.0, 1000.0});
    return out;
}

std::string SetupWizardState::localIsoNow() const
{
    const QDateTime now = m_env.now ? m_env.now() : QDateTime::currentDateTime();
    return now.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

core::Result<std::string> SetupWizardState::generateWizardProgram()
{
    using R = core::Result<std::string>;
    if (m_programFromEditor && channel1Program) {
        core::debugLog("🔧 GCode: programma scritto a mano, " + std::to_string(channel1Program->size())
                       + " caratteri");
        return *channel1Program;
    }
    if (profileSegments.empty())
        core::debugLog("⚠️ GCode: Nessun elemento geometrico disponibile!");
    else
        core::debugLog("🔧 GCode: Uso " + std::to_string(profileSegments.size())
                       + " elementi estratti da immagine/DXF");
    core::debugLog("🔧 GCode: " + std::to_string(profileSegments.size()) + " elementi totali per generazione");
    lathe_cam::LathePostInput in;
    in.dialect = lathe_cad::controlDialectKey(QString::fromStdString(brandName),
                                              QString::fromStdString(controlName));
    in.channel = 1;
    in.control = controlName;
    in.options = camOptions;
    in.geometry.elements = profileSegments;
    in.geometry.rawDiameter = rawDiameter;
    in.geometry.rawLength = rawLength;
    in.geometry.imagePath = drawingImagePath;
    in.programName = oneLine(programNumber);
    in.title = oneLine(programTitle());
    in.rawBore = isSolid ? 0.0 : rawInnerDiameter;
    in.slidingHeadstock = machineType != WizardMachineType::mandrinoTornio;
    in.language = m_env.italian ? dialects::PostLanguage::italian : dialects::PostLanguage::english;
    const QDate today = (m_env.now ? m_env.now() : QDateTime::currentDateTime()).date();
    in.date = lathe_cam::PostDate{today.year(), today.month(), today.day()};
    core::debugLog("🔧 GCode: Generazione con profile.elements=" + std::to_string(profileSegments.size())
                   + ", holes=0");
    // The post refuses it too; this says it in the user's language.
    if (in.slidingHeadstock && lathe_cam::controlWithoutBarFeed(in.dialect))
        return R::failure("wz_noBarFeed");
    core::Result<std::string> program = R::failure("");
    try {
        program = lathe_cam::LathePostProcessor(std::move(in)).generate();
    } catch (const std::exception& e) {
        return R::failure(e.what());
    }
    if (!program)
        return R::failure(program.error());
    core::debugLog("🔧 GCode: Generato " + std::to_string(program->size()) + " caratteri");
    core::debugLog("🔧 GCode: Prime 300 chars:\n" + program->substr(0, 300));
    channel1Program = *program;
    return program;
}

std::string SetupWizardState::generateChannel2PickupProgram() const
{
    const auto L = [this](const char* it, const char* en) { return std::string(m_env.italian ? it : en); };
    std::string number;
    for (char c : oneLine(programNumber))
        if (c != 'O')
            number += c;
    const std::string title = upper(commentSafe(programTitle()));
    const std::string date = localIsoNow().substr(0, 10);
    const double zp = machineType == WizardMachineType::fantinaMobile ? 300.0 : rawLength - 10.0;
    const std::vector<std::string> lines = {
        "O" + number + ".02" + " (" + title + " - CANALE 2)",
        "(" + L("CONTROMANDRINO - PRESA E SCARICO PEZZO", "SUB-SPINDLE - PART PICKUP AND UNLOAD") + ")",
        "(" + L("GENERATO DA TORVAMEC ITALIA", "GENERATED BY TORVAMEC ITALIA") + ")",
        "(" + L("DATA", "DATE") + ": " + date + ")",
        "",
        "(" + L("PARAMETRI PEZZO", "PART PARAMETERS") + ")",
        "(" + L("DIAMETRO", "DIAMETER") + ": " + core::formatFixed(rawDiameter, 2) + " MM)",
        "(" + L("LUNGHEZZA", "LENGTH") + ": " + core::formatFixed(rawLength, 2) + " MM)",
        "(" + L("POSIZIONE PRESA", "PICKUP POSITION") + ": Z" + core::formatFixed(zp, 2) + ")",
        "",
        "N10 G21 G90 G40 (MM, ASSOLUTO, CANCELLA COMP RAGGIO)",
        "N20 G28 U0 W0 (HOME ASSI X2 Z2)",
        "N30 M69 (PINZA CONTROMANDRINO APERTA)",
        "",
        "(" + L("*** ATTESA SINCRONIZZAZIONE ***", "*** WAITING FOR SYNC ***") + ")",
        "N40 M96 P1 (" + L("ATTESA SEGNALE DA CANALE 1", "WAIT FOR SIGNAL FROM CHANNEL 1") + ")",
        "",
        "(" + L("*** PRESA PEZZO ***", "*** PART PICKUP ***") + ")",
        "N50 G0 X" + core::formatFixed(0.0, 3) + " (CENTRO ASSE)",
        "N60 G0 Z" + core::formatFixed(zp, 3) + " (AVANZA PER PRESA)",
        "N70 M68 (CHIUDI PINZA CONTROMANDRINO)",
        "N80 G4 P500 (PAUSA 0.5 SEC)",
        "",
        "(" + L("*** SEGNALA PRESA COMPLETATA ***", "*** SIGNAL PICKUP DONE ***") + ")",
        "N90 M97 P1 (" + L("INVIA SEGNALE A CANALE 1", "SEND SIGNAL TO CHANNEL 1") + ")",
        "",
        "(" + L("*** ATTESA TRONCATURA ***", "*** WAITING FOR CUT-OFF ***") + ")",
        "N100 M96 P2 (ATTESA SEGNALE TRONCATURA COMPLETATA)",
        "",
        "(" + L("*** RETRAZIONE CON PEZZO ***", "*** RETRACT WITH PART ***") + ")",
        "N110 G0 Z" + core::formatFixed(0.0, 3) + " (RETRAZIONE)",
        "",
        "(" + L("*** LAVORAZIONE RETRO PEZZO ***", "*** BACK-SIDE MACHINING ***") + ")",
        "(" + L("INSERIRE QUI OPERAZIONI SUL RETRO DEL PEZZO", "PUT THE BACK-SIDE OPERATIONS HERE") + ")",
        "(" + L("ES: SFACCIATURA, FORATURA, MASCHIATURA, ECC.", "E.G. FACING, DRILLING, TAPPING, ETC.") + ")",
        "",
        "(" + L("*** SCARICO PEZZO ***", "*** PART UNLOAD ***") + ")",
        "N120 M05 (" + L("STOP MANDRINO CONTROMANDRINO", "SUB-SPINDLE STOP") + ")",
        "N130 M69 (APRI PINZA CONTROMANDRINO)",
        "N140 G4 P300 (PAUSA 0.3 SEC)",
        "",
        "(" + L("*** FINE CICLO CANALE 2 ***", "*** END OF CHANNEL 2 CYCLE ***") + ")",
        "N150 M97 P3 (" + L("SEGNALA FINE CICLO A CANALE 1", "SIGNAL CYCLE END TO CHANNEL 1") + ")",
        "N160 M30 (" + L("FINE PROGRAMMA", "PROGRAM END") + ")",
        "",
    };
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

core::Result<LatheWizardConfig> SetupWizardState::finishWizard()
{
    using R = core::Result<LatheWizardConfig>;
    if (m_env.breadcrumb)
        m_env.breadcrumb("setup.apply");
    core::debugLog("🏁 Wizard: _finishWizard chiamato");
    if (const std::optional<std::string> problem = finishProblem())
        return R::failure(*problem);
    core::Result<std::string> channel1 = generateWizardProgram();
    if (!channel1)
        return R::failure(channel1.error());
    LatheWizardConfig c;
    if (tailstockType == WizardTailstock::subSpindle) {
        c.generatedGCodeChannel2 = generateChannel2PickupProgram();
        core::debugLog("🏁 Wizard: G-code canale 2 generato: "
                       + std::to_string(c.generatedGCodeChannel2->size()) + " caratteri");
    }
    for (const WizardTurretSlot& s : turretSlots)
        if (s.isConfigured())
            c.turretSlots.push_back(s);
    core::debugLog("🏁 Wizard: Utensili configurati: " + std::to_string(c.turretSlots.size()));
    c.axisCount = axisCount;
    c.axes = configAxes();
    c.hasLiveTooling = hasLiveTooling;
    c.machineType = machineType;
    c.tailstockType = tailstockType;
    c.drawingImagePath = drawingImagePath;
    c.generatedGCode = *channel1;
    c.rawDiameter = rawDiameter;
    c.rawLength = rawLength;
    c.isSolid = isSolid;
    c.rawInnerDiameter = isSolid ? 0.0 : rawInnerDiameter;
    c.gripLength = gripLength;
    c.lunghezzaBussola = lunghezzaBussola;
    c.margineBussola = margineBussola;
    c.sporgenzaBussola = sporgenzaBussola;
    c.workOffsetCode = workOffsetCode;
    c.createdAt = localIsoNow();
    core::debugLog("🏁 Wizard: Config creata - " + c.toString());
    core::debugLog(
        "🏁 Wizard: Tipo pezzo: "
        + (isSolid ? std::string("Pieno") : "Tubolare (ø" + core::formatFixed(rawInnerDiameter, 1) + ")"));
    core::debugLog("🏁 Wizard: Presa griffe: " + core::formatDouble(gripLength) + " mm");
    core::debugLog("🏁 Wizard: Fantina mobile - Bussola: " + core::formatDouble(lunghezzaBussola)
                   + " mm, Margine: " + core::formatDouble(margineBussola)
                   + " mm, Sporgenza: " + core::formatDouble(sporgenzaBussola) + " mm");
    core::debugLog("🏁 Wizard: Work offset: G" + std::to_string(workOffsetCode));
    core::debugLog("🏁 Wizard: G-code canale 1: " + std::to_string(c.generatedGCode->size()) + " caratteri");
    if (c.generatedGCodeChannel2)
        core::debugLog("🏁 Wizard: G-code canale 2: " + std::to_string(c.generatedGCodeChannel2->size())
                       + " caratteri");
    core::debugLog("🏁 Wizard: Eseguo pop con config...");
    return c;
}

std::string defaultLatheProgramText(const std::string& programNumber)
{
    return programNumber
           + " (PROGRAMMA TORNIO)\n"
             "N10 G21 G40 G80 (MM, CANCEL COMP)\n"
             "N20 G28 U0 W0 (HOME)\n"
             "N30 T0101 (UTENSILE 1)\n"
             "N40 G96 S200 M04 (VEL. TAGLIO 200 M/MIN)\n"
             "N50 G00 X50 Z5 (POSIZIONE INIZIALE)\n"
             "\n"
             "( --- INSERISCI IL TUO CODICE QUI --- )\n"
             "\n"
             "N100 G28 U0 W0 (HOME)\n"
             "N110 M30 (FINE PROGRAMMA)\n";
}

std::optional<std::string> trimmedProgram(std::string_view text)
{
    const auto blank
        = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    if (b == e)
        return std::nullopt;
    return std::string(text.substr(b, e - b));
}

std::string filterDecimalInput(std::string_view text)
{
    std::string out;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            out += c;
        } else if ((c == '.' || c == ',') && !point) {
            out += '.';
            point = true;
        } else {
            break;
        }
    }
    return out;
}

std::optional<double> dialogValue(std::string_view text, double minimum, double maximum)
{
    const std::string filtered = filterDecimalInput(text);
    if (filtered.empty() || filtered == ".")
        return std::nullopt;
    std::string readable = filtered;
    if (readable.front() == '.')
        readable.insert(readable.begin(), '0');
    if (readable.back() == '.')
        readable.pop_back();
    const std::optional<double> v = core::parseDouble(readable);
    if (!v)
        return std::nullopt;
    return std::clamp(*v, minimum, maximum);
}

std::string rangeBoundText(double value) { return core::formatDouble(value); }

std::string wholeMillimetres(double value) { return core::formatFixed(value, 0); }

lathe_cam::LatheCamOptions withWorkOffset(const lathe_cam::LatheCamOptions& options, int code)
{
    lathe_cam::LatheCamOptions out = options;
    out.workOffset = code;
    return out;
}

}  // namespace dorvilex::lathe_wizard
