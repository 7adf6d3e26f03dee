#pragma once

// The drawn layers the milling CAM tests build their projects from.
#include "app/milling_cad/drawing/MillingRecords.h"

#include <string>
#include <utility>
#include <vector>

namespace dorvilex::milling_cam {

// A layer of `type` under `name` through the drawn points `mc` (X, Y in mm);
// the rest as a new layer has it.
inline milling_cad::MillingCamLayer camLayer(std::string name, milling_cad::LayerType type,
                                             std::vector<milling_cad::Point> mc)
{
    milling_cad::MillingCamLayer layer;
    layer.name = std::move(name);
    layer.type = type;
    layer.mc = std::move(mc);
    return layer;
}

}  // namespace dorvilex::milling_cam
