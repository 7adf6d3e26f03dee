#pragma once

#include "app/core/base/Result.h"
#include "app/milling_cad/drawing/MillingRecords.h"
#include "app/milling_cam/emit/MillingGcodeSettings.h"
#include "app/milling_cam/emit/MillingLayerGeometry.h"

#include <QDate>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The ISO milling program of a milling drawing's layers: information block,
// header with the tool change, contours, pockets, drilling and footer. Every
// value it writes is checked first; a value the program cannot be made from
// is refused with what and where, never written as a program that cuts
// something else.
namespace dorvilex::milling_cam {

// Most depth passes one layer may take, and most rings one pocket pass:
// bounds for counts that come from typed values (a 0.0001 mm step down).
inline constexpr std::int64_t kMaxLayerPasses = 1000;
inline constexpr int kMaxPocketRings = 2000;

enum class EmitFaultKind {
    // A setting out of its range; `subject` is the field name.
    badSetting,
    // The plate's width, height or depth; `subject` is the field name.
    badWorkpiece,
    // A layer's depth above the top face or not a number.
    badDepth,
    // More passes than kMaxLayerPasses.
    tooManyPasses,
    // A point not finite, a circle or slot without a radius, an arc whose
    // ends lie at different radii.
    badGeometry,
    // A pocket on a line or an arc, which enclose nothing.
    pocketNotClosed,
    // The tool is wider than the pocket anywhere it could start.
    toolCannotEnterPocket,
    // The tool's radius is larger than an arc it has to follow on the inside.
    toolTooLargeForArc,
    // More rings than kMaxPocketRings.
    tooManyRings,
};

// What was refused: the kind, the setting or layer name, the value.
struct EmitFault {
    EmitFaultKind kind = EmitFaultKind::badSetting;
    std::string subject;
    double value = 0.0;

    // In English, for tools and logs; screens show their own texts by kind.
    std::string message() const;
};

template <typename T>
using EmitResult = core::Result<T, EmitFault>;

// The compensation word a layer's text asks for: "G41" or "G42" exactly,
// else none.
std::string_view compensationWord(std::string_view text);

class MillingGcodeEmitter {
public:
    // `date` goes into the information block; `italian` picks the comments'
    // language (the application's italianOrEnglish).
    MillingGcodeEmitter(const milling_cad::MillingCamProject& project, const MillingGcodeSettings& settings,
                        QDate date, bool italian);

    // The whole program, or the first value refused.
    EmitResult<std::string> generate() const;

    std::string infoBlock() const;
    std::string header() const;
    std::string footer() const;
    EmitResult<std::string> contourBlock(const milling_cad::MillingCamLayer& layer) const;
    EmitResult<std::string> pocketBlock(const milling_cad::MillingCamLayer& layer) const;
    EmitResult<std::string>
    drillingBlock(const std::vector<const milling_cad::MillingCamLayer*>& drills) const;

private:
    std::optional<EmitFault> checkSettings() const;
    EmitResult<std::vector<double>> passDepths(const milling_cad::MillingCamLayer& layer) const;
    // A layer as it is cut: its pass depths and its drawn path, or the
    // first fault of the two.
    struct LayerCut {
        std::vector<double> depths;
        LayerPath path;
    };
    EmitResult<LayerCut> layerCut(const milling_cad::MillingCamLayer& layer) const;
    const char* say(const char* italian, const char* english) const { return m_italian ? italian : english; }

    const milling_cad::MillingCamProject& m_project;
    // A copy: callers build the settings for one call, often as a temporary.
    const MillingGcodeSettings m_settings;
    QDate m_date;
    bool m_italian = true;
};

}  // namespace dorvilex::milling_cam
