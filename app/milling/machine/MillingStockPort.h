#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/milling/machine/MillingMachineStatus.h"

#include <cstddef>
#include <optional>

namespace dorvilex::milling {

// One finished piece of motion as the stock sees it, machine coordinates in mm.
struct StockPiece {
    Point3 start;
    Point3 end;
    // The tool touches the stock at the piece's end.
    bool cutting = false;
    bool rapid = false;
};

// What a piece did to the stock: the volume it removed (mm³), or the alarm
// that refused it (nothing was cut or traced then).
struct StockCutResult {
    double removedVolume = 0.0;
    std::optional<MillingAlarm> alarm;
};

// The narrow interface through which the runner reaches the stock: every
// finished piece is checked against the vise and the material, then cut and
// traced. Run control (dry run, stops, the spindle load) stays the runner's.
class MillingStockPort {
public:
    virtual ~MillingStockPort() = default;
    virtual StockCutResult cutPiece(const StockPiece& piece) = 0;
    // The spacing of the cut marks starts again (a stop, a reset).
    virtual void restartCutMarks() = 0;
    // Consecutive pieces of one straight feed at one level, cut in one sweep
    // with the same checks, marks and path as piece after piece: true when
    // done (their volume in removedVolume), false when nothing was done and
    // the pieces go one by one.
    virtual bool cutLevelRun(const StockPiece* pieces, std::size_t count, double& removedVolume)
    {
        (void)pieces, (void)count, (void)removedVolume;
        return false;
    }
    // Consecutive pieces that touch no material, checked and traced at once
    // as piece after piece would be: true when done, false when nothing was
    // done (one of them would be refused, or the stock cannot tell) and the
    // pieces go one by one.
    virtual bool passAirRun(const StockPiece* pieces, std::size_t count)
    {
        (void)pieces, (void)count;
        return false;
    }
};

}  // namespace dorvilex::milling
