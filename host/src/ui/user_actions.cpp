// ui/user_actions.cpp - what a person does in a window: each action sets the
// gadget's value, then tells the dialog with a COMMAND carrying the gadget
// id, as a real window would.  A gadget that is missing, disabled (or in a
// disabled group), of another kind, or in a window that a modal dialog
// blocks, refuses the action and nothing changes.
#include "host_impl.h"

namespace host {
namespace {

// Whether the gadget and every group around it are enabled.
bool enabled(const Window& w, const Gadget& g) {
  for (const Gadget* at = &g; at != nullptr; at = at->parent == 0 ? nullptr : w.gadget(at->parent))
    if (!at->enabled) return false;
  return true;
}

// The gadget a user can reach, of the given kind, or null.
Gadget* reach(const Host::Impl& h, const std::shared_ptr<Dialog>& dlg, std::int32_t id,
              std::string_view kind) {
  if (!dlg || !h.reachable(*dlg)) return nullptr;
  Gadget* g = dlg->window->gadget(id);
  if (g == nullptr || g->kind != kind || !enabled(*dlg->window, *g)) return nullptr;
  return g;
}

bool send_command(const std::shared_ptr<Dialog>& dlg, std::int32_t id) {
  dlg->dispatch(TAVISK_DLGMSG_COMMAND, id, 0);
  return true;
}

bool has_entry(const Gadget& g, std::int32_t entry) {
  for (const auto& [id, text] : g.entries)
    if (id == entry) return true;
  return false;
}

}  // namespace

// A button is pressed; a check box clicked turns over.
bool Host::click(Dialog* dlg, std::int32_t gadget) {
  const auto d = impl_->find_dialog(dlg);
  if (reach(*impl_, d, gadget, "button") != nullptr) return send_command(d, gadget);
  Gadget* box = reach(*impl_, d, gadget, "checkbox");
  if (box == nullptr) return false;
  box->bool_value = !box->bool_value;
  return send_command(d, gadget);
}

bool Host::choose(Dialog* dlg, std::int32_t gadget, std::int32_t entry) {
  const auto d = impl_->find_dialog(dlg);
  Gadget* g = reach(*impl_, d, gadget, "choice");
  if (g == nullptr || !has_entry(*g, entry)) return false;
  g->int_value = entry;
  return send_command(d, gadget);
}

bool Host::check(Dialog* dlg, std::int32_t gadget, bool on) {
  const auto d = impl_->find_dialog(dlg);
  Gadget* g = reach(*impl_, d, gadget, "checkbox");
  if (g == nullptr) return false;
  g->bool_value = on;
  return send_command(d, gadget);
}

bool Host::type_text(Dialog* dlg, std::int32_t gadget, std::string_view text) {
  const auto d = impl_->find_dialog(dlg);
  Gadget* g = reach(*impl_, d, gadget, "text");
  if (g == nullptr) return false;
  g->text = std::string(text);
  return send_command(d, gadget);
}

bool Host::pick_color(Dialog* dlg, std::int32_t gadget, TaviskVector color, double brightness) {
  const auto d = impl_->find_dialog(dlg);
  Gadget* g = reach(*impl_, d, gadget, "color");
  if (g == nullptr) return false;
  g->color = color;
  g->brightness = brightness;
  return send_command(d, gadget);
}

bool Host::choose_menu(Dialog* dlg, std::int32_t item) {
  const auto d = impl_->find_dialog(dlg);
  if (!d || !impl_->reachable(*d)) return false;
  for (const Menu& menu : d->window->menus)
    for (const MenuItem& entry : menu.items)
      if (entry.id == item) return send_command(d, item);
  return false;
}

}  // namespace host
