// ui/user_area.cpp - user areas on their gadgets: attaching, the INIT and PAINT
// that follow a window's layout, repainting on request, and the Host's view
// of an area's pixels.
#include "host_impl.h"

namespace host {

std::int32_t UserArea::dispatch(std::int32_t kind, TaviskUserAreaMessage& msg) {
  if (callbacks.dispatch == nullptr) return 0;
  return callbacks.dispatch(user, kind, &msg);
}

void Host::Impl::detach_areas(Window& window) {
  for (Gadget& g : window.gadgets) {
    if (g.area == nullptr) continue;
    g.area->dialog = nullptr;
    g.area = nullptr;
  }
}

void Host::Impl::init_area(UserArea& area) {
  journal.add("userarea", "init " + std::to_string(area.gadget));
  TaviskUserAreaMessage msg{};
  area.dispatch(TAVISK_UAMSG_INIT, msg);
  paint_area(area);
}

// A repaint asked for while painting is already under way is the same
// paint: it does not nest.
bool Host::Impl::paint_area(UserArea& area) {
  if (area.dialog == nullptr || !area.dialog->ready) return false;
  if (area.painting) return true;
  journal.add("userarea", "paint " + std::to_string(area.gadget));
  TaviskUserAreaMessage msg{0, 0, area.pixels.width - 1, area.pixels.height - 1, 0, 0};
  area.painting = true;
  area.dispatch(TAVISK_UAMSG_PAINT, msg);
  area.painting = false;
  return true;
}

UserArea* Host::user_area(Dialog* dlg, std::int32_t gadget) const {
  const Window* w = window(dlg);
  if (w == nullptr) return nullptr;
  const Gadget* g = w->gadget(gadget);
  return g == nullptr ? nullptr : g->area;
}

bool Host::paint(Dialog* dlg, std::int32_t gadget) {
  UserArea* area = user_area(dlg, gadget);
  if (area == nullptr) return false;
  const auto keep = impl_->find_area(area);
  return keep && impl_->paint_area(*keep);
}

Host::Pixels Host::pixels(Dialog* dlg, std::int32_t gadget) const {
  const UserArea* area = user_area(dlg, gadget);
  return area == nullptr ? Pixels{} : area->pixels;
}

}  // namespace host
