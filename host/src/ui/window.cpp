// ui/window.cpp - the life of a dialog's window: opening (layout, values, user
// areas), bringing an open one forward, the modal run, and closing, which
// by any path first asks the dialog whether it may close.
#include <exception>

#include "host_impl.h"

namespace host {

std::int32_t Dialog::dispatch(std::int32_t kind, std::int32_t id, std::int32_t value) {
  if (released || callbacks.dispatch == nullptr) return 0;
  return callbacks.dispatch(user, kind, id, value);
}

Gadget* Window::gadget(std::int32_t id) {
  for (Gadget& g : gadgets)
    if (g.id == id) return &g;
  return nullptr;
}

const Gadget* Window::gadget(std::int32_t id) const {
  for (const Gadget& g : gadgets)
    if (g.id == id) return &g;
  return nullptr;
}

namespace {

// Runs a test's modal script; nothing it throws may unwind into the
// plug-in's frames, which are below this call.
void run_script(Host::Impl& h, const std::function<void(Host&, Dialog&)>& script, Dialog& dlg) {
  try {
    script(h.host, dlg);
  } catch (const std::exception& e) {
    h.print(std::string("host: the modal script failed: ") + e.what());
  } catch (...) {
    h.print("host: the modal script failed");
  }
}

// The window's layout: BUILD_LAYOUT, LOAD_VALUES, then each attached user
// area's INIT and PAINT.  False when the layout failed or the window went.
bool lay_out(Host::Impl& h, const std::shared_ptr<Dialog>& dlg) {
  h.journal.add("dialog", "layout " + std::to_string(dlg->plugin_id));
  const bool built = dlg->dispatch(TAVISK_DLGMSG_BUILD_LAYOUT, 0, 0) != 0;
  if (dlg->released || !dlg->window) return false;
  if (!built) {
    // A layout that failed leaves no window: nothing was shown, so there is
    // nothing to ask or tell.
    h.detach_areas(*dlg->window);
    dlg->window.reset();
    return false;
  }
  dlg->dispatch(TAVISK_DLGMSG_LOAD_VALUES, 0, 0);
  if (dlg->released || !dlg->window) return false;
  dlg->ready = true;
  std::vector<UserArea*> attached;
  for (const Gadget& g : dlg->window->gadgets)
    if (g.area != nullptr) attached.push_back(g.area);
  for (UserArea* area : attached) {
    const auto keep = h.find_area(area);  // an INIT may release another area
    if (keep && keep->dialog == dlg.get()) h.init_area(*keep);
  }
  return !dlg->released && dlg->window != nullptr;
}

}  // namespace

bool Host::Impl::open_window(const std::shared_ptr<Dialog>& dlg, std::int32_t type,
                             std::int32_t plugin_id, std::int32_t sub_id) {
  journal.add("dialog", "open " + std::to_string(type) + " " + std::to_string(plugin_id));
  std::function<void(Host&, Dialog&)> script;
  if (type == TAVISK_DLG_MODAL && !ui.modal_scripts.empty()) {
    // The script belongs to this modal open, whether or not it succeeds.
    script = std::move(ui.modal_scripts.front());
    ui.modal_scripts.pop_front();
  }
  if (faults.should_fail(Fault::DialogOpen)) return false;
  if (type != TAVISK_DLG_MODAL && type != TAVISK_DLG_ASYNC) return false;
  if (dlg->window) {
    if (type != TAVISK_DLG_ASYNC || dlg->window->type != TAVISK_DLG_ASYNC) return false;
    journal.add("dialog", "forward " + std::to_string(dlg->window->plugin_id));
    return true;
  }
  dlg->plugin_id = plugin_id;
  dlg->sub_id = sub_id;
  ui.dialog_by_plugin[plugin_id] = dlg.get();
  dlg->window = std::make_unique<Window>();
  dlg->window->type = type;
  dlg->window->plugin_id = plugin_id;
  dlg->ready = false;
  if (type == TAVISK_DLG_ASYNC) return lay_out(*this, dlg);

  ui.modal_stack.push_back(dlg.get());
  const bool opened = lay_out(*this, dlg);
  if (opened && script) run_script(*this, script, *dlg);
  // The user closes what the script left open; a modal run must end.
  if (opened && !dlg->released && dlg->window) close_window(dlg, CloseMode::Forced);
  ui.modal_stack.pop_back();
  return opened;
}

bool Host::Impl::close_window(const std::shared_ptr<Dialog>& dlg, CloseMode mode) {
  if (!dlg->window || dlg->closing) return false;
  const std::int32_t plugin_id = dlg->window->plugin_id;
  dlg->closing = true;
  if (mode != CloseMode::Silent) {
    const bool vetoed = dlg->dispatch(TAVISK_DLGMSG_VETO_CLOSE, 0, 0) != 0;
    if (!dlg->window) {  // closed meanwhile by the dialog itself
      dlg->closing = false;
      return true;
    }
    if (vetoed) {
      journal.add("dialog", "veto " + std::to_string(plugin_id));
      if (mode == CloseMode::Ask) {
        dlg->closing = false;
        return false;
      }
    }
  }
  journal.add("dialog", "close " + std::to_string(plugin_id));
  detach_areas(*dlg->window);
  dlg->window.reset();
  dlg->ready = false;
  dlg->closing = false;
  if (mode != CloseMode::Silent) dlg->dispatch(TAVISK_DLGMSG_DESTROYED, 0, 0);
  return true;
}

void Host::Impl::release_dialog(const std::shared_ptr<Dialog>& dlg) {
  // The SDK releases from its destructor: the object can take no messages.
  if (dlg->window) close_window(dlg, CloseMode::Silent);
  journal.add("dialog", "release");
  dlg->released = true;
  for (auto it = ui.dialog_by_plugin.begin(); it != ui.dialog_by_plugin.end();)
    it = it->second == dlg.get() ? ui.dialog_by_plugin.erase(it) : std::next(it);
  accounting.release("dialog", dlg.get());
  ui.dialogs.erase(dlg.get());
}

bool Host::Impl::reachable(const Dialog& dlg) const {
  if (dlg.released || !dlg.window || !dlg.ready) return false;
  return ui.modal_stack.empty() || ui.modal_stack.back() == &dlg;
}

// ---- the Host's view of dialogs ---------------------------------------------

Dialog* Host::dialog(std::int32_t plugin_id) const {
  const auto it = impl_->ui.dialog_by_plugin.find(plugin_id);
  return it == impl_->ui.dialog_by_plugin.end() ? nullptr : it->second;
}

Dialog* Host::modal() const {
  return impl_->ui.modal_stack.empty() ? nullptr : impl_->ui.modal_stack.back();
}

Window* Host::window(Dialog* dlg) const {
  const auto d = impl_->find_dialog(dlg);
  return d ? d->window.get() : nullptr;
}

bool Host::is_open(Dialog* dlg) const { return window(dlg) != nullptr; }

bool Host::request_close(Dialog* dlg) {
  const auto d = impl_->find_dialog(dlg);
  if (!d || !impl_->reachable(*d)) return false;
  return impl_->close_window(d, CloseMode::Ask);
}

void Host::on_next_modal(std::function<void(Host&, Dialog&)> script) {
  impl_->ui.modal_scripts.push_back(std::move(script));
}

}  // namespace host
