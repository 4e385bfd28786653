// image/raster.cpp - scaling and filling RGB8 buffers.  The mapping puts the
// centres of the destination's first and last pixels on the centres of the
// source's first and last pixels, so a whole-area draw is exact at the
// corners whatever the ratio.
#include "image/raster.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// Source coordinate of destination index i (0 .. n-1) along one axis.
double source_at(int i, int n, int start, int length) {
  if (n <= 1 || length <= 1) return start + (length - 1) / 2.0;
  return start + double(i) * double(length - 1) / double(n - 1);
}

const std::uint8_t* pixel(const Host::Pixels& px, int x, int y) {
  return &px.rgb[(std::size_t(y) * std::size_t(px.width) + std::size_t(x)) * 3];
}

void sample(const Host::Pixels& src, double sx, double sy, Filter filter, std::uint8_t out[3]) {
  if (filter == Filter::Nearest) {
    const std::uint8_t* p = pixel(src, int(std::lround(sx)), int(std::lround(sy)));
    std::copy(p, p + 3, out);
    return;
  }
  const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
  const int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
  const double fx = sx - x0, fy = sy - y0;
  const std::uint8_t *a = pixel(src, x0, y0), *b = pixel(src, x1, y0);
  const std::uint8_t *c = pixel(src, x0, y1), *d = pixel(src, x1, y1);
  for (int k = 0; k < 3; ++k) {
    const double top = a[k] + (b[k] - a[k]) * fx;
    const double bottom = c[k] + (d[k] - c[k]) * fx;
    out[k] = std::uint8_t(std::clamp(std::lround(top + (bottom - top) * fy), 0L, 255L));
  }
}

bool inside(const Host::Pixels& px, Rect r) {
  return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x <= px.width - r.w &&
         r.y <= px.height - r.h;
}

}  // namespace

bool draw_scaled(Host::Pixels& dst, Rect d, const Host::Pixels& src, Rect s, Filter filter) {
  if (!inside(src, s) || d.w <= 0 || d.h <= 0) return false;
  const int x_from = std::max(d.x, 0), x_to = std::min<long>(long(d.x) + d.w, dst.width);
  const int y_from = std::max(d.y, 0), y_to = std::min<long>(long(d.y) + d.h, dst.height);
  for (int y = y_from; y < y_to; ++y) {
    const double sy = source_at(y - d.y, d.h, s.y, s.h);
    for (int x = x_from; x < x_to; ++x) {
      const double sx = source_at(x - d.x, d.w, s.x, s.w);
      std::uint8_t* out = &dst.rgb[(std::size_t(y) * std::size_t(dst.width) + std::size_t(x)) * 3];
      sample(src, sx, sy, filter, out);
    }
  }
  return true;
}

void fill_rect(Host::Pixels& dst, int x1, int y1, int x2, int y2, const std::uint8_t rgb[3]) {
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), dst.width - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), dst.height - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      std::copy(rgb, rgb + 3, &dst.rgb[(std::size_t(y) * std::size_t(dst.width) + std::size_t(x)) * 3]);
}

}  // namespace host
