#include "app/lathe_cad/drawing/SampleDrawing.h"

#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/NumberText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cad {

Json samplePointJson(double x, double z) { return Json{{"x", x}, {"y", z}}; }

Json sampleLineJson(const std::vector<MachinePoint>& points, std::uint32_t color, double width)
{
    Json mc = Json::array();
    for (const MachinePoint& p : points)
        mc.push_back(samplePointJson(p.x, p.z));
    Json out = Json::object();
    out["type"] = "line";
    out["color"] = color;
    out["strokeWidth"] = width;
    out["mc"] = std::move(mc);
    return out;
}

Json sampleThreadJson(const std::vector<MachinePoint>& points, std::uint32_t color)
{
    Json out = sampleLineJson(points, color, 1.5);
    out["type"] = "thread";
    out["threadInfo"] = "M20x1.5";
    return out;
}

std::vector<Json> sampleDrawingElements()
{
    constexpr std::uint32_t axis = 0xFF607D8B, blue = 0xFF2196F3, red = 0xFFF44336, green = 0xFF4CAF50;
    return {
        sampleLineJson({{0, 0}, {0, 58}}, axis, 0.8),    sampleLineJson({{0, 0}, {28, 0}}, blue, 2.0),
        sampleLineJson({{28, 0}, {28, 20}}, blue, 2.0),  sampleLineJson({{28, 20}, {20, 20}}, blue, 2.0),
        sampleLineJson({{20, 20}, {20, 38}}, blue, 2.0), sampleLineJson({{20, 38}, {12, 38}}, red, 2.0),
        sampleLineJson({{12, 38}, {12, 42}}, red, 2.0),  sampleLineJson({{12, 42}, {20, 42}}, red, 2.0),
        sampleLineJson({{20, 42}, {20, 56}}, blue, 2.0), sampleLineJson({{20, 56}, {0, 56}}, blue, 2.0),
        sampleThreadJson({{20, 42}, {20, 56}}, green),
    };
}

std::string controlDialectKey(const QString& brand, const QString& model)
{
    switch (controllers::controlEngineDialect(brand, model, false)) {
    case cnc::EngineDialect::pal:
        return "pal";
    case cnc::EngineDialect::heidenhain:
        return "heidenhain";
    case cnc::EngineDialect::okuma:
        return "okuma";
    case cnc::EngineDialect::siemens:
        return "siemens";
    case cnc::EngineDialect::fanuc:
        break;
    }
    // No brand brings a post-processor dialect of its own.
    return "fanuc";
}

bool isThreadElement(const CadElement& element)
{
    return element.type == ElementType::thread && element.mc.size() >= 2;
}

ThreadFeature threadFeatureFromElement(const CadElement& element)
{
    static const QRegularExpression diameterRe(QStringLiteral("M(\\d+(?:\\.\\d+)?)"));
    // "M16X2" and "M16×2" are written as often as "M16x2".
    static const QRegularExpression pitchRe(QStringLiteral("[xX\u00D7](\\d+(?:\\.\\d+)?)"));
    static const QRegularExpression lengthRe(QStringLiteral("L[=]?(\\d+(?:\\.\\d+)?)"));
    const QString text = QString::fromStdString(element.threadInfo.value_or(""));
    const auto number = [&](const QRegularExpression& re) -> std::optional<double> {
        const QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        return core::parseDouble(m.captured(1).toStdString());
    };
    ThreadFeature t;
    t.diameter = number(diameterRe).value_or(20.0);
    t.pitch = number(pitchRe).value_or(1.5);
    if (element.mc.size() >= 2) {
        const double a = element.mc[0].z;
        const double b = element.mc[1].z;
        t.zStart = std::min(a, b);
        const double span = std::abs(b - a);
        const double length = number(lengthRe).value_or(span);
        t.zEnd = t.zStart + std::min(length, span);
    } else if (!element.mc.empty()) {
        t.zStart = element.mc[0].z;
        t.zEnd = t.zStart + number(lengthRe).value_or(0.0);
    }
    t.designation = "M" + core::formatFixed(t.diameter, 0) + "x" + core::formatDouble(t.pitch);
    return t;
}

bool withinBoreLimit(const cad::ContourSegment& segment, double boreDiameter)
{
    return std::max(segment.startX, segment.endX) <= 1.1 * boreDiameter;
}

}  // namespace dorvilex::lathe_cad
