/*
 * Each drawing call appends one Op to ops in call order, so a test can check the paint order as
 * well as the content. The queries of, withColor and findText read that list back, while textSize
 * only computes and records nothing. The list grows until its owner empties it, so two paints on
 * one canvas leave both sets of calls. withAlpha, the colour helper declared beside the interface,
 * is also defined here.
 */
#include "app/lathe_cad/canvas/RecordingCanvas.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cad {

// The old alpha is dropped, not multiplied, and values outside 0 to 1 are clamped first. For
// 0xFF2196F3 at 0.25, 63.75 rounds to 64 (0x40), giving 0x402196F3.
std::uint32_t withAlpha(std::uint32_t color, double alpha)
{
    const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    return (color & 0x00FFFFFFu) | (a << 24);
}

std::vector<RecordingCanvas::Op> RecordingCanvas::of(Kind kind) const
{
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

// The match includes alpha, so a faint copy of a colour is not found under the opaque one.
// Gradient fills keep the default colour 0 here, as their colours are in stops.
std::vector<RecordingCanvas::Op> RecordingCanvas::withColor(std::uint32_t color) const
{
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.color == color)
            out.push_back(op);
    return out;
}

// Matches the whole string and returns the first hit, or null. The pointer leads into ops, so a
// later drawing call may invalidate it.
const RecordingCanvas::Op* RecordingCanvas::findText(const std::string& text) const
{
    for (const Op& op : ops)
        if (op.kind == Kind::text && op.text == text)
            return &op;
    return nullptr;
}

void RecordingCanvas::fillRect(double x, double y, double w, double h, std::uint32_t color)
{
    // The second point is the width and height, not the opposite corner.
    ops.push_back({.kind = Kind::fillRect, .points = {{x, y}, {w, h}}, .color = color});
}

void RecordingCanvas::line(CanvasPoint a, CanvasPoint b, const Stroke& stroke)
{
    // The stroke's cap style is not recorded; only its colour and width can be tested.
    ops.push_back({.kind = Kind::line, .points = {a, b}, .color = stroke.color, .width = stroke.width});
}

void RecordingCanvas::arc(CanvasPoint centre, double radius, double startAngle, double sweep,
                          const Stroke& stroke)
{
    // Angles are stored as passed, in radians with their sign.
    ops.push_back({.kind = Kind::arc,
                   .points = {centre},
                   .radius = radius,
                   .startAngle = startAngle,
                   .sweep = sweep,
                   .color = stroke.color,
                   .width = stroke.width});
}

void RecordingCanvas::ring(CanvasPoint centre, double radius, const Stroke& stroke)
{
    ops.push_back({.kind = Kind::ring,
                   .points = {centre},
                   .radius = radius,
                   .color = stroke.color,
                   .width = stroke.width});
}

void RecordingCanvas::fillCircle(CanvasPoint centre, double radius, std::uint32_t color)
{
    ops.push_back({.kind = Kind::fillCircle, .points = {centre}, .radius = radius, .color = color});
}

void RecordingCanvas::fillPolygon(const std::vector<CanvasPoint>& corners, std::uint32_t color)
{
    ops.push_back({.kind = Kind::fillPolygon, .points = corners, .color = color});
}

void RecordingCanvas::fillPolygonGradient(const std::vector<CanvasPoint>& corners, double top, double bottom,
                                          const std::vector<std::pair<double, std::uint32_t>>& stops)
{
    ops.push_back(
        {.kind = Kind::fillPolygonGradient, .points = corners, .top = top, .bottom = bottom, .stops = stops});
}

void RecordingCanvas::fillRoundedRect(double x, double y, double w, double h, double radius,
                                      std::uint32_t color)
{
    ops.push_back(
        {.kind = Kind::fillRoundedRect, .points = {{x, y}, {w, h}}, .radius = radius, .color = color});
}

CanvasSize RecordingCanvas::textSize(const std::string& text, double pixelSize, int)
{
    // The length is counted on the QString, not on the UTF-8 bytes, so "Ø40.0" counts as 5
    // characters: at size 10 it measures 30 by 12. Weight has no effect.
    return {0.6 * pixelSize * QString::fromStdString(text).size(), 1.2 * pixelSize};
}

void RecordingCanvas::text(CanvasPoint topLeft, const std::string& text, double pixelSize, int weight,
                           std::uint32_t color, double rotation)
{
    ops.push_back({.kind = Kind::text,
                   .points = {topLeft},
                   .color = color,
                   .text = text,
                   .textSize = pixelSize,
                   .weight = weight,
                   .rotation = rotation});
}

}  // namespace dorvilex::lathe_cad
