#pragma once

#include <string_view>

namespace dorvilex::controllers {

// How one controller model checks a program line. Models differ here only in
// which rule they use and in the lists and limits the rule reads by model key.
enum class LineRule {
    nonEmpty,
    isoWordsOrExtension,
    fanucByCategory,
    fanuc31iB,
    fanucSyntax,
    isoAddresses,
    klartext,
    tnc7,
    klartextTnc7Forms,
    isoWords,
    extendedSyntax,
    extendedLatheGList,
    extendedWideLists,
    okumaWideLists,
    extendedMultiTasking,
    okumaByCategory,
    sinumerik808DAdvanced,
    sinumerik808D,
    sinumerik810D,
    sinumerik828D,
    sinumerik828DMill,
    sinumerik840D,
    sinumerikKnownCodes,
};

// The tapping forms, in the order of the variant table (T1 … T23).
enum class TapForm {
    latheThread,
    latheAxial,
    isoPitchFeed,
    isoFeedPerMinute,
    isoFeedOneDecimal,
    isoRFive,
    isoRTwo,
    isoTwoDecimals,
    latheXZ,
    latheXZR,
    edm,
    conversationalFixed,
    conversationalRigid,
    conversational206,
    conversational206WithSpindle,
    sinumerikPositionalLong,
    sinumerikCoordinates,
    sinumerikNamed,
    sinumerikNamedSdac,
    sinumerikNamedSdacFinePitch,
    sinumerikShort,
    sinumerikShortPitchOneDecimal,
    sinumerikPositionalShort,
};

// The subprogram-call forms (S1 … S13).
enum class SubprogramForm {
    quotedLabel,
    bareName,
    fanucMacro,
    fanuc31iBMacro,
    heidenhainLabelWithValues,
    heidenhainLabel,
    fanucSubprogram,
    okumaCallWithValues,
    okumaCall,
    sinumerikArguments,
    sinumerikRParameters,
    sinumerikRParametersNameUnchanged,
    sinumerikNameOnly,
};

enum class ToolForm {
    // Range-checked forms; the range and options are read by model key.
    fanucChecked,
    fanuc31iB,
    heidenhainToolCall,
    okumaE100L,
    okumaP200L,
    okumaP300L,
    okumaGenos,
    okumaMultus,
    okumaU100L,
    okumaP300M,
    okumaP500,
    sinumerik808D,
    sinumerik808DAdvanced,
    sinumerik810D,
    sinumerik828D,
    sinumerik828DMill,
    sinumerik840D,
    sinumerik840DSl,
    sinumerik840DSl5Ax,
    sinumerikOne,
    // The fixed forms.
    twoDigitTwice,  // T0707, also the default form
    twoDigitM06G43,  // T07 M06 / G43 H07
    toolCallWithRpm,  // TOOL CALL 7 Z S5000
    threeDigitM06AiOptimized,  // T007 M06 [AI_OPT]
    threeDigitM06G43,  // T007 M06 / G43 H007
    threeDigitM06,  // T007 M06
    threeDigitNamedM06,  // T=007 M06
    fanucFormattedG43,  // T001M06 / G43 H001
    fanucFormattedG434,  // T001M06 / G43.4 H001
    twoDigitM06G434,  // T07 M06 / G43.4 H07
    twoDigitM06Joined,  // T07M06
    threeDigitM06G434,  // T007 M06 / G43.4 H007
    threeDigit,  // T007
    electrode,  // E007 (Electrode change)
    aiElectrode,
};

enum class SpindleForm {
    fanucChecked,
    fanuc31iB,
    heidenhainChecked,
    heidenhainUnchecked,
    okumaE100L,
    okumaP200L,
    okumaP300L,
    okumaGenos,
    okumaMultus,
    okumaU100L,
    sinumerik808D,
    sinumerik808DAdvanced,
    sinumerik810D,
    sinumerik828D,
    sinumerik828DMill,
    sinumerik840D,
    sinumerik840DSl,
    sinumerik840DSl5Ax,
    sinumerikOne,
    // The fixed forms.
    common,  // S1000 M03
    liveTool,  // M13/M14 with live_tool
    adaptive,  // S1000 M03 ADAPT
    siemensWords,  // S1000 M3
    edm,
};

enum class DrillForm {
    sinumerikNamed,
    sinumerikShort,
    sinumerikPositional,
    klartext200,
    klartext200Peck,
    klartextFixed,
    isoBase,
    isoFeedOneDecimal,
    isoFeedWholeOrOneDecimal,
    isoTwoDecimals,
    isoNoY,
    latheAxial,
    edm,
    aiEdm,
    cycle81Depth,
    cycle81Coordinates,
};

// One controller model: the forms its six operations use.
struct ControllerModel {
    const char* brand;
    const char* model;
    LineRule line;
    TapForm tap;
    SubprogramForm subprogram;
    ToolForm tool;
    SpindleForm spindle;
    DrillForm drill;
};

// The 84 models, brand by brand.
const ControllerModel* controllerModels(std::size_t& count);
// The model of a brand word ("FANUC", "Haas", any case) and a model key; a
// control without a model of its own (a user's control, the PAL machines)
// takes the plain ISO model.
const ControllerModel& controllerModel(std::string_view brand, std::string_view model);

}  // namespace dorvilex::controllers
