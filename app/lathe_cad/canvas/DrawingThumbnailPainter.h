#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/canvas/LatheCanvas.h"

#include <nlohmann/json.hpp>

#include <string>

namespace dorvilex::lathe_cad {

// A drawn raw blank's picture on its library card: the outer profile turned
// about the axis, shaded like a turned part, with the bore cut out of it; a
// blank with no profile shows a placeholder rectangle.
class DrawingThumbnailPainter {
public:
    DrawingThumbnailPainter(std::string id, nlohmann::ordered_json entities)
        : m_id(std::move(id)), m_entities(std::move(entities))
    {
    }

    void paint(LatheCanvas& canvas, double width, double height) const;
    // Another blank, or the same one edited (it keeps its id), paints again.
    bool shouldRepaint(const DrawingThumbnailPainter& old) const;

    static constexpr std::uint32_t kBackground = 0xFF0B1724;

private:
    std::string m_id;
    nlohmann::ordered_json m_entities;
};

}  // namespace dorvilex::lathe_cad
