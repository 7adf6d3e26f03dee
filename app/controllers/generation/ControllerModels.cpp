// Which form each controller model writes. The forms themselves are code
// (LineValidation.cpp, CycleGeneration.cpp, ToolChange.cpp, SpindleStart.cpp);
// a model is one row.

#include "app/controllers/generation/ControllerModels.h"

#include "app/controllers/generation/CodeWords.h"

#include <iterator>

namespace dorvilex::controllers {

namespace {

using L = LineRule;
using T = TapForm;
using S = SubprogramForm;
using K = ToolForm;
using P = SpindleForm;
using D = DrillForm;

const ControllerModel kModels[] = {
    // The maker's machines: two lathes (one mill-turn) and two mills.
    {"VEXMOR", "KWL 2AX", L::isoWordsOrExtension, T::latheThread, S::bareName, K::twoDigitTwice, P::common,
     D::latheAxial},
    {"VEXMOR", "KWL 5AX", L::fanucSyntax, T::latheAxial, S::bareName, K::twoDigitTwice, P::liveTool,
     D::isoNoY},
    {"VEXMOR", "KWM 3AX", L::fanucSyntax, T::isoPitchFeed, S::bareName, K::twoDigitM06G43, P::common,
     D::isoBase},
    {"VEXMOR", "KWM 5AX", L::isoWordsOrExtension, T::isoFeedPerMinute, S::bareName, K::twoDigitM06G43,
     P::common, D::isoBase},

    {"DMG MORI", "CELOS", L::nonEmpty, T::conversationalFixed, S::quotedLabel, K::toolCallWithRpm,
     P::heidenhainUnchecked, D::klartextFixed},
    {"DMG MORI", "CELOS X", L::sinumerikKnownCodes, T::sinumerikPositionalLong, S::bareName,
     K::threeDigitM06AiOptimized, P::adaptive, D::cycle81Depth},
    {"DMG MORI", "DMC 3AX", L::fanucSyntax, T::isoFeedPerMinute, S::bareName, K::twoDigitM06G43, P::common,
     D::isoFeedWholeOrOneDecimal},
    {"DMG MORI", "DMU 5AX", L::fanucSyntax, T::isoRFive, S::bareName, K::threeDigitM06G43, P::common,
     D::isoFeedOneDecimal},
    {"DMG MORI", "FANUC 31i", L::fanucByCategory, T::isoPitchFeed, S::bareName, K::threeDigitM06G43,
     P::common, D::isoBase},
    {"DMG MORI", "MAPPS", L::fanucSyntax, T::isoRFive, S::bareName, K::threeDigitM06, P::common, D::isoBase},
    {"DMG MORI", "SIEMENS 840D", L::sinumerikKnownCodes, T::sinumerikCoordinates, S::bareName,
     K::threeDigitNamedM06, P::siemensWords, D::cycle81Coordinates},

    {"FANUC", "0i-D", L::fanucByCategory, T::isoFeedOneDecimal, S::fanucMacro, K::fanucChecked,
     P::fanucChecked, D::isoBase},
    {"FANUC", "0i-E", L::fanucByCategory, T::isoFeedOneDecimal, S::fanucMacro, K::fanucChecked,
     P::fanucChecked, D::isoBase},
    {"FANUC", "0i-F", L::fanucByCategory, T::isoFeedOneDecimal, S::fanucMacro, K::fanucChecked,
     P::fanucChecked, D::isoBase},
    {"FANUC", "0i-MD", L::fanucByCategory, T::isoFeedOneDecimal, S::fanucMacro, K::fanucFormattedG43,
     P::common, D::isoBase},
    {"FANUC", "0i-MF", L::fanucByCategory, T::isoFeedOneDecimal, S::fanucMacro, K::fanucFormattedG43,
     P::common, D::isoBase},
    {"FANUC", "15i", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucChecked, P::fanucChecked,
     D::isoBase},
    {"FANUC", "16i", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucChecked, P::fanucChecked,
     D::isoBase},
    {"FANUC", "18i", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucChecked, P::fanucChecked,
     D::isoBase},
    {"FANUC", "20i", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucChecked, P::fanucChecked,
     D::isoBase},
    {"FANUC", "21i-B", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucChecked, P::fanucChecked,
     D::isoBase},
    {"FANUC", "30i", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucChecked, P::fanucChecked,
     D::isoBase},
    {"FANUC", "30i-MB", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucFormattedG43, P::common,
     D::isoBase},
    {"FANUC", "31i-A", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucChecked, P::fanucChecked,
     D::isoBase},
    {"FANUC", "31i-B5", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucFormattedG434, P::common,
     D::isoBase},
    {"FANUC", "31i-B", L::fanuc31iB, T::isoPitchFeed, S::fanuc31iBMacro, K::fanuc31iB, P::fanuc31iB,
     D::isoBase},
    {"FANUC", "31i-MB", L::fanucSyntax, T::isoPitchFeed, S::fanucMacro, K::fanucFormattedG43, P::common,
     D::isoBase},
    {"FANUC", "32i", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucChecked, P::fanucChecked,
     D::isoBase},
    {"FANUC", "35i-B", L::fanucByCategory, T::isoPitchFeed, S::fanucMacro, K::fanucChecked, P::fanucChecked,
     D::isoBase},
    {"FANUC", "CNC Guide i", L::fanucByCategory, T::isoFeedOneDecimal, S::fanucMacro, K::fanucChecked,
     P::fanucChecked, D::isoBase},
    {"FANUC", "PMC-15i", L::fanucByCategory, T::isoFeedOneDecimal, S::fanucMacro, K::fanucChecked,
     P::fanucChecked, D::isoBase},
    {"FANUC", "R-30i", L::fanucByCategory, T::isoFeedOneDecimal, S::fanucMacro, K::fanucChecked,
     P::fanucChecked, D::isoBase},

    {"Haas", "Haas Control", L::fanucSyntax, T::isoFeedOneDecimal, S::fanucSubprogram, K::twoDigitM06G43,
     P::common, D::isoBase},
    {"Haas", "Mini Mill", L::fanucSyntax, T::isoFeedOneDecimal, S::fanucSubprogram, K::twoDigitM06Joined,
     P::common, D::isoTwoDecimals},
    {"Haas", "NGC", L::fanucSyntax, T::isoPitchFeed, S::fanucSubprogram, K::twoDigitM06G43, P::common,
     D::isoBase},
    {"Haas", "ST Series", L::isoAddresses, T::isoFeedOneDecimal, S::fanucSubprogram, K::twoDigitTwice,
     P::common, D::isoNoY},
    {"Haas", "UMC-750 5AX", L::fanucSyntax, T::isoPitchFeed, S::fanucSubprogram, K::twoDigitM06G434,
     P::common, D::isoBase},
    {"Haas", "VF-4 NGC", L::fanucSyntax, T::isoPitchFeed, S::fanucSubprogram, K::twoDigitM06G43, P::common,
     D::isoBase},
    {"Haas", "VF Series", L::fanucSyntax, T::isoFeedOneDecimal, S::fanucSubprogram, K::twoDigitM06G43,
     P::common, D::isoBase},

    {"HEIDENHAIN", "CNC PILOT 640", L::nonEmpty, T::conversational206, S::heidenhainLabel,
     K::heidenhainToolCall, P::heidenhainUnchecked, D::klartext200},
    {"HEIDENHAIN", "iTNC 530", L::klartext, T::conversational206, S::heidenhainLabel, K::heidenhainToolCall,
     P::heidenhainChecked, D::klartext200},
    {"HEIDENHAIN", "MANUALplus 620", L::nonEmpty, T::conversational206, S::heidenhainLabel,
     K::heidenhainToolCall, P::heidenhainUnchecked, D::klartext200},
    {"HEIDENHAIN", "TNC 320", L::klartext, T::conversational206, S::heidenhainLabel, K::heidenhainToolCall,
     P::heidenhainUnchecked, D::klartext200},
    {"HEIDENHAIN", "TNC 410", L::klartext, T::conversationalRigid, S::heidenhainLabel, K::heidenhainToolCall,
     P::heidenhainUnchecked, D::klartext200},
    {"HEIDENHAIN", "TNC 426", L::klartext, T::conversationalRigid, S::heidenhainLabel, K::heidenhainToolCall,
     P::heidenhainUnchecked, D::klartext200},
    {"HEIDENHAIN", "TNC 430", L::klartext, T::conversationalRigid, S::heidenhainLabel, K::heidenhainToolCall,
     P::heidenhainUnchecked, D::klartext200},
    {"HEIDENHAIN", "TNC 620", L::klartextTnc7Forms, T::conversational206, S::heidenhainLabel,
     K::heidenhainToolCall, P::heidenhainUnchecked, D::klartext200},
    {"HEIDENHAIN", "TNC 640", L::klartextTnc7Forms, T::conversational206, S::heidenhainLabel,
     K::heidenhainToolCall, P::heidenhainUnchecked, D::klartext200},
    {"HEIDENHAIN", "TNC7 basic", L::klartextTnc7Forms, T::conversational206, S::heidenhainLabel,
     K::heidenhainToolCall, P::heidenhainChecked, D::klartext200},
    {"HEIDENHAIN", "TNC7", L::tnc7, T::conversational206WithSpindle, S::heidenhainLabelWithValues,
     K::heidenhainToolCall, P::heidenhainChecked, D::klartext200Peck},
    {"HEIDENHAIN", "TNC7 go", L::klartextTnc7Forms, T::conversational206, S::heidenhainLabel,
     K::heidenhainToolCall, P::heidenhainChecked, D::klartext200},

    {"Mazak", "Fusion 640", L::isoWords, T::isoTwoDecimals, S::fanucSubprogram, K::threeDigitM06, P::common,
     D::isoTwoDecimals},
    {"Mazak", "M-Plus", L::isoWords, T::isoPitchFeed, S::fanucSubprogram, K::threeDigitM06G43, P::common,
     D::isoBase},
    {"Mazak", "Matrix", L::extendedSyntax, T::isoFeedPerMinute, S::fanucSubprogram, K::threeDigitM06G43,
     P::common, D::isoBase},
    {"Mazak", "SmoothX 5AX", L::extendedSyntax, T::isoFeedPerMinute, S::fanucSubprogram, K::threeDigitM06G434,
     P::common, D::isoBase},
    {"Mazak", "SmoothG", L::extendedSyntax, T::isoFeedPerMinute, S::fanucSubprogram, K::threeDigitM06G43,
     P::common, D::isoBase},
    {"Mazak", "SmoothX", L::extendedSyntax, T::isoFeedPerMinute, S::fanucSubprogram, K::threeDigitM06G43,
     P::common, D::isoBase},
    {"Mazak", "T-Plus", L::extendedSyntax, T::latheXZ, S::fanucSubprogram, K::threeDigit, P::common,
     D::isoNoY},

    {"Mitsubishi", "C80", L::extendedSyntax, T::isoFeedPerMinute, S::fanucSubprogram, K::threeDigitM06,
     P::common, D::isoBase},
    {"Mitsubishi", "E70", L::extendedLatheGList, T::edm, S::fanucSubprogram, K::electrode, P::edm, D::edm},
    {"Mitsubishi", "E80", L::extendedWideLists, T::edm, S::fanucSubprogram, K::aiElectrode, P::common,
     D::aiEdm},
    {"Mitsubishi", "M70", L::extendedSyntax, T::isoPitchFeed, S::fanucSubprogram, K::threeDigitM06G43,
     P::common, D::isoBase},
    {"Mitsubishi", "M70V Mill", L::extendedSyntax, T::isoPitchFeed, S::fanucSubprogram, K::threeDigitM06G43,
     P::common, D::isoBase},
    {"Mitsubishi", "M800", L::extendedSyntax, T::isoFeedPerMinute, S::fanucSubprogram, K::threeDigitM06G43,
     P::common, D::isoBase},
    {"Mitsubishi", "M800W 5AX", L::extendedMultiTasking, T::isoFeedPerMinute, S::fanucSubprogram,
     K::threeDigitM06G434, P::common, D::isoBase},
    {"Mitsubishi", "M80", L::extendedSyntax, T::isoFeedPerMinute, S::fanucSubprogram, K::threeDigitM06G43,
     P::common, D::isoBase},
    {"Mitsubishi", "M8", L::isoWords, T::isoTwoDecimals, S::fanucSubprogram, K::threeDigitM06, P::common,
     D::isoTwoDecimals},

    {"OKUMA", "GENOS", L::okumaByCategory, T::isoRFive, S::okumaCallWithValues, K::okumaGenos, P::okumaGenos,
     D::isoBase},
    {"OKUMA", "MULTUS", L::extendedMultiTasking, T::latheXZR, S::okumaCall, K::okumaMultus, P::okumaMultus,
     D::latheAxial},
    {"OKUMA", "OSP-E100L", L::okumaByCategory, T::latheXZR, S::okumaCall, K::okumaE100L, P::okumaE100L,
     D::latheAxial},
    {"OKUMA", "OSP-P200L", L::okumaByCategory, T::latheXZR, S::okumaCallWithValues, K::okumaP200L,
     P::okumaP200L, D::latheAxial},
    {"OKUMA", "OSP-P300L", L::okumaByCategory, T::latheXZR, S::okumaCallWithValues, K::okumaP300L,
     P::okumaP300L, D::latheAxial},
    {"OKUMA", "OSP-P300M", L::okumaWideLists, T::isoRTwo, S::okumaCallWithValues, K::okumaP300M, P::common,
     D::isoBase},
    {"OKUMA", "OSP-P500 5AX", L::okumaWideLists, T::isoRTwo, S::okumaCallWithValues, K::okumaP500, P::common,
     D::isoBase},
    {"OKUMA", "OSP-U100L", L::okumaByCategory, T::latheXZR, S::okumaCall, K::okumaU100L, P::okumaU100L,
     D::latheAxial},

    {"SIEMENS", "808D ADVANCED", L::sinumerik808DAdvanced, T::sinumerikNamed, S::sinumerikArguments,
     K::sinumerik808DAdvanced, P::sinumerik808DAdvanced, D::sinumerikNamed},
    {"SIEMENS", "808D", L::sinumerik808D, T::sinumerikShort, S::sinumerikNameOnly, K::sinumerik808D,
     P::sinumerik808D, D::sinumerikShort},
    {"SIEMENS", "810D", L::sinumerik810D, T::sinumerikShortPitchOneDecimal, S::sinumerikRParameters,
     K::sinumerik810D, P::sinumerik810D, D::sinumerikShort},
    {"SIEMENS", "828D", L::sinumerik828D, T::sinumerikNamed, S::sinumerikArguments, K::sinumerik828D,
     P::sinumerik828D, D::sinumerikNamed},
    {"SIEMENS", "828D Mill", L::sinumerik828DMill, T::sinumerikPositionalShort, S::sinumerikArguments,
     K::sinumerik828DMill, P::sinumerik828DMill, D::sinumerikPositional},
    {"SIEMENS", "840D", L::sinumerik840D, T::sinumerikNamed, S::sinumerikRParameters, K::sinumerik840D,
     P::sinumerik840D, D::sinumerikNamed},
    {"SIEMENS", "840D sl", L::sinumerikKnownCodes, T::sinumerikNamedSdac,
     S::sinumerikRParametersNameUnchanged, K::sinumerik840DSl, P::sinumerik840DSl, D::sinumerikNamed},
    {"SIEMENS", "840D sl 5AX", L::sinumerikKnownCodes, T::sinumerikPositionalShort, S::sinumerikArguments,
     K::sinumerik840DSl5Ax, P::sinumerik840DSl5Ax, D::sinumerikPositional},
    {"SIEMENS", "SINUMERIK ONE", L::sinumerikKnownCodes, T::sinumerikNamedSdacFinePitch,
     S::sinumerikArguments, K::sinumerikOne, P::sinumerikOne, D::sinumerikNamed},
};

// A user's control or a machine without a model of its own: plain ISO.
const ControllerModel kPlainIso
    = {"", "", L::fanucSyntax, T::isoPitchFeed, S::fanucSubprogram, K::twoDigitTwice, P::common, D::isoBase};

}  // namespace

const ControllerModel* controllerModels(std::size_t& count)
{
    count = std::size(kModels);
    return kModels;
}

const ControllerModel& controllerModel(std::string_view brand, std::string_view model)
{
    const std::string brandKey = upper(brand);
    for (const ControllerModel& row : kModels)
        if (model == row.model && brandKey == upper(row.brand))
            return row;
    return kPlainIso;
}

}  // namespace dorvilex::controllers
