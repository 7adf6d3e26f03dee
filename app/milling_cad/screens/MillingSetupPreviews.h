#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cad/screens/MillingCanvas.h"

#include <string>
#include <utility>

namespace dorvilex::milling_cad {

inline constexpr std::uint32_t axisXRed = 0xFFF44336;
inline constexpr std::uint32_t axisYGreen = 0xFF4CAF50;
inline constexpr std::uint32_t axisZBlue = 0xFF2196F3;
inline constexpr std::uint32_t fourthAxisOrange = 0xFFFF9800;
inline constexpr std::uint32_t fifthAxisMagenta = 0xFFDB1B95;

// What the axes set-up shows: the three linear axes and, when fitted, the
// rotary fourth and fifth, each with its letter and which way is plus.
struct MillingAxisTriad {
    bool fourthAxis = false;
    bool fifthAxis = false;
    bool xPositive = true;
    bool yPositive = true;
    bool zPositive = true;
    bool fourthPositive = true;
    bool fifthPositive = true;
    std::string xLetter = "X";
    std::string yLetter = "Y";
    std::string zLetter = "Z";
    std::string fourthLetter = "A";
    std::string fifthLetter = "B";
    bool dark = false;
    bool operator==(const MillingAxisTriad&) const = default;
};

// The directions of the machine's axes: X, Y (drawn receding at 30°) and Z
// from one centre, the fourth axis turning upright on the right, the fifth
// lying on the left.
class MillingAxisTriadPainter {
public:
    explicit MillingAxisTriadPainter(MillingAxisTriad triad) : m_triad(std::move(triad)) {}
    void paint(MillingCanvas& canvas, double w, double h) const;
    bool shouldRepaint(const MillingAxisTriadPainter& previous) const
    {
        return !(m_triad == previous.m_triad);
    }
    const MillingAxisTriad& triad() const { return m_triad; }

private:
    MillingAxisTriad m_triad;
};

// The stock of the stock set-up in mm: its size and where the work zero puts
// its corner (the zero lies at minus the origin).
struct MillingStockBox {
    double width = 100.0;
    double depth = 80.0;
    double height = 30.0;
    double originX = -50.0;
    double originY = -40.0;
    double originZ = 0.0;
    bool operator==(const MillingStockBox&) const = default;
};

// The stock box in an oblique view (depth at 30°, shortened to 0.45) with
// its three visible faces, its hidden edges, the work zero with its axes and
// the three sizes.
class MillingStockPreviewPainter {
public:
    explicit MillingStockPreviewPainter(MillingStockBox box) : m_box(box) {}
    void paint(MillingCanvas& canvas, double w, double h) const;
    bool shouldRepaint(const MillingStockPreviewPainter& previous) const
    {
        return !(m_box == previous.m_box);
    }
    const MillingStockBox& box() const { return m_box; }

private:
    MillingStockBox m_box;
};

}  // namespace dorvilex::milling_cad
