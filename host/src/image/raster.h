// image/raster.h - pixel work on RGB8 buffers: scaling one rectangle onto
// another, and filling a rectangle.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

enum class Filter { Nearest, Bilinear };

// Scales src's rectangle s onto dst's rectangle d, clipped to dst.  s must
// lie inside src with a positive size; false (and nothing drawn) otherwise.
// The corner pixels of d take exactly the corner pixels of s.
bool draw_scaled(Host::Pixels& dst, Rect d, const Host::Pixels& src, Rect s, Filter filter);

// Fills the rectangle from (x1, y1) to (x2, y2), both corners included, in
// either order, clipped to dst.
void fill_rect(Host::Pixels& dst, int x1, int y1, int x2, int y2, const std::uint8_t rgb[3]);

}  // namespace host
