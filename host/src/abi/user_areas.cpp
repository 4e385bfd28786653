// abi/user_areas.cpp - the user-area sub-table: an area's size, drawing
// into its pixel buffer and repainting.  A detached area (its window closed)
// keeps its handle but has nothing to draw on.
#include <algorithm>
#include <array>
#include <cmath>

#include "host_impl.h"
#include "image/raster.h"

namespace host {
namespace {

// Ties a mode number from the table's callers to a raster filter. draw_bitmap searches kModes for
// the number and refuses one that is not listed.
struct DrawMode {
  int32_t mode;
  Filter filter;
};
// Mode 1 is the smooth scaling that banners ask for.
constexpr std::array<DrawMode, 2> kModes{{{0, Filter::Nearest}, {1, Filter::Bilinear}}};

// The area behind a live handle; any other handle is misuse.
std::shared_ptr<UserArea> area_of(Host::Impl& h, TaviskUserArea* handle,
                                  const char* where = __builtin_FUNCTION()) {
  auto area = h.find_area(handle);
  if (!area && handle != nullptr) h.misuse("user_areas", "userarea", handle, where);
  return area;
}

// The attached area behind a handle, or null.
UserArea* attached(TaviskUserArea* handle,
                   const char* where = __builtin_FUNCTION()) {
  Host::Impl* h = live();
  if (h == nullptr) return nullptr;
  const auto area = area_of(*h, handle, where);
  // The local shared_ptr ends here, so the plain pointer is good only while the host itself keeps
  // the area. Callers use it within one entry and do not store it.
  return area && area->dialog != nullptr ? area.get() : nullptr;
}

void release(TaviskUserArea* handle) {
  Host::Impl* h = live();
  if (h == nullptr) return;
  const auto area = area_of(*h, handle);
  if (!area) return;
  // The gadget's link is cleared only if it still points to this area; a gadget that now has
  // another area keeps it.
  if (area->dialog != nullptr && area->dialog->window)
    if (Gadget* g = area->dialog->window->gadget(area->gadget); g != nullptr && g->area == area.get())
      g->area = nullptr;
  // Anyone still sharing the area now sees it as detached.
  area->dialog = nullptr;
  h->journal.add("userarea", "release");
  h->accounting.release("userarea", area.get());
  // The erase comes last, and the local shared_ptr keeps the area alive until the function
  // returns.
  h->ui.areas.erase(area.get());
}

int32_t width(TaviskUserArea* handle) {
  const UserArea* area = attached(handle);
  return area == nullptr ? 0 : area->pixels.width;
}

int32_t height(TaviskUserArea* handle) {
  const UserArea* area = attached(handle);
  return area == nullptr ? 0 : area->pixels.height;
}

int32_t draw_bitmap(TaviskUserArea* handle, TaviskBitmap* bmp, int32_t dx, int32_t dy, int32_t dw,
                    int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t mode) {
  UserArea* area = attached(handle);
  if (area == nullptr) return 0;
  // No null check is needed, as attached() answers an area only when there is a live host.
  Host::Impl* h = live();
  // Journaled before the bitmap and mode are checked, so a refused draw shows too; one on a
  // detached area does not.
  h->journal.add("draw", std::to_string(area->gadget) + " " + std::to_string(dx) + " " +
                             std::to_string(dy) + " " + std::to_string(dw) + " " +
                             std::to_string(dh) + " " + std::to_string(sx) + " " +
                             std::to_string(sy) + " " + std::to_string(sw) + " " +
                             std::to_string(sh) + " " + std::to_string(mode));
  const Bitmap* source = h->find_bitmap(bmp);
  if (source == nullptr && bmp != nullptr) h->misuse("user_areas", "bitmap", bmp);
  const auto it = std::find_if(kModes.begin(), kModes.end(),
                               [mode](const DrawMode& m) { return m.mode == mode; });
  if (source == nullptr || it == kModes.end()) return 0;
  return draw_scaled(area->pixels, {dx, dy, dw, dh}, source->image, {sx, sy, sw, sh}, it->filter)
             ? 1
             : 0;
}

// Maps a colour part from 0..1 to a byte, clamping first so that the rounded value fits. 0.5 gives
// 127.5, which lround takes to 128.
std::uint8_t channel(double v) {
  if (!(v > 0.0)) return 0;  // also NaN
  return v >= 1.0 ? 255 : std::uint8_t(std::lround(v * 255.0));
}

int32_t fill_rect(TaviskUserArea* handle, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  TaviskVector color) {
  UserArea* area = attached(handle);
  if (area == nullptr) return 0;
  const std::uint8_t rgb[3] = {channel(color.x), channel(color.y), channel(color.z)};
  // The host:: prefix selects the raster function that works on pixels, not this entry of the same
  // name.
  host::fill_rect(area->pixels, x1, y1, x2, y2, rgb);
  return 1;
}

int32_t redraw(TaviskUserArea* handle) {
  Host::Impl* h = live();
  if (h == nullptr) return 0;
  const auto area = area_of(*h, handle);
  // Uses area_of rather than attached(), so a detached area is passed on and paint_area decides
  // the result.
  return area && h->paint_area(*area) ? 1 : 0;
}

// Matched by position: width and height have the same signature, so exchanging them would compile
// unnoticed.
constexpr TaviskUserAreaTable kUserAreas{
    sizeof(TaviskUserAreaTable), release, width, height, draw_bitmap, fill_rect, redraw};

}  // namespace

const TaviskUserAreaTable* user_area_table() { return &kUserAreas; }

}  // namespace host
