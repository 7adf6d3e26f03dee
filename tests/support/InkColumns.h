#pragma once

#include <QImage>

#include <algorithm>
#include <utility>

namespace dorvilex::testing {

// Where a picture's text lies across it: the first and last column in which
// `isInk(x, y)` holds for some pixel, looking `margin` pixels clear of the
// edges (a frame); (width, -1) when no pixel is ink.
template <typename IsInk>
std::pair<int, int> inkColumns(const QImage& picture, IsInk isInk, int margin = 0)
{
    int left = picture.width(), right = -1;
    for (int y = margin; y < picture.height() - margin; ++y)
        for (int x = margin; x < picture.width() - margin; ++x)
            if (isInk(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

}  // namespace dorvilex::testing
