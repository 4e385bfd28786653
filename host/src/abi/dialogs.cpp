// abi/dialogs.cpp - the dialog sub-table: dialog objects, opening and
// closing their windows, loading a description into a window, attaching
// user areas; and the assembly of the whole dialog sub-table.
#include "abi/dialog_entries.h"
#include "ui/description.h"

namespace host {
namespace {

TaviskDialog* create(const TaviskDialogCallbacks* callbacks, void* user) {
  Host::Impl* h = live();
  if (h == nullptr || callbacks == nullptr) return nullptr;
  h->journal.add("dialog", "create");
  if (h->faults.should_fail(Fault::DialogCreate)) return nullptr;
  auto dlg = std::make_shared<Dialog>();
  dlg->callbacks = *callbacks;
  dlg->user = user;
  dlg->module = h->plugins.loading;
  h->accounting.acquire("dialog", dlg.get());
  h->ui.dialogs.emplace(dlg.get(), dlg);
  return reinterpret_cast<TaviskDialog*>(dlg.get());
}

void release(TaviskDialog* handle) {
  Host::Impl* h = live();
  if (h == nullptr) return;
  if (const auto dlg = dialog_of(*h, handle)) h->release_dialog(dlg);
}

void set_ids(TaviskDialog* handle, int32_t plugin_id, int32_t sub_id) {
  Host::Impl* h = live();
  if (h == nullptr) return;
  if (const auto dlg = dialog_of(*h, handle)) {
    dlg->plugin_id = plugin_id;
    dlg->sub_id = sub_id;
  }
}

// Position and size are the window manager's business in a real host;
// here a window has no place on a screen.
int32_t open(TaviskDialog* handle, int32_t dlg_type, int32_t plugin_id, int32_t, int32_t,
             int32_t, int32_t, int32_t sub_id, int32_t) {
  Host::Impl* h = live();
  if (h == nullptr) return 0;
  const auto dlg = dialog_of(*h, handle);
  if (!dlg) return 0;
  return h->open_window(dlg, dlg_type, plugin_id, sub_id) ? 1 : 0;
}

int32_t close(TaviskDialog* handle) {
  Host::Impl* h = live();
  if (h == nullptr) return 0;
  const auto dlg = dialog_of(*h, handle);
  if (!dlg) return 0;
  return h->close_window(dlg, CloseMode::Ask) ? 1 : 0;
}

int32_t is_open(TaviskDialog* handle) { return open_dialog(handle) ? 1 : 0; }

int32_t load_description(TaviskDialog* handle, TaviskResource* res, int32_t id, int32_t) {
  Host::Impl* h = live();
  if (h == nullptr) return 0;
  const auto dlg = open_dialog(handle);
  if (!dlg) return 0;
  const std::string tag = std::to_string(id);
  const Resource* resource = h->find_resource(res);
  if (resource == nullptr && res != nullptr) h->misuse("dialogs", "resource", res);
  if (resource == nullptr) {
    h->journal.add("description", tag + " error: no resource object");
    return 0;
  }
  if (h->faults.should_fail(Fault::DescriptionLoad, tag)) {
    h->journal.add("description", tag + " error: fault");
    return 0;
  }
  Description d;
  std::string error;
  const DescriptionStatus status = load_description_file(resource->folder, id, d, error);
  if (status != DescriptionStatus::Loaded) {
    h->journal.add("description",
                   tag + (status == DescriptionStatus::Missing ? " missing" : " error: " + error));
    return 0;
  }
  // The new layout replaces the old one, and with it any attached areas.
  h->detach_areas(*dlg->window);
  dlg->window->title = std::move(d.title);
  dlg->window->gadgets = std::move(d.gadgets);
  dlg->window->description = id;
  h->journal.add("description", tag + " loaded");
  return 1;
}

TaviskUserArea* attach_user_area(TaviskDialog* handle, int32_t gadget,
                                 const TaviskUserAreaCallbacks* callbacks, void* user, int32_t) {
  Host::Impl* h = live();
  if (h == nullptr) return nullptr;
  // The request is recorded whether or not it can be served.
  h->journal.add("userarea", "attach " + std::to_string(gadget));
  const auto dlg = open_dialog(handle);
  if (!dlg || callbacks == nullptr) return nullptr;
  Gadget* g = dlg->window->gadget(gadget);
  if (g == nullptr || g->kind != "userarea") return nullptr;
  if (g->area != nullptr) {  // the earlier area stays valid, only detached
    g->area->dialog = nullptr;
    g->area = nullptr;
  }
  auto area = std::make_shared<UserArea>();
  area->callbacks = *callbacks;
  area->user = user;
  area->module = h->plugins.loading;
  area->dialog = dlg.get();
  area->gadget = gadget;
  area->pixels.width = g->width;
  area->pixels.height = g->height;
  area->pixels.rgb.assign(std::size_t(g->width) * std::size_t(g->height) * 3, 0);
  g->area = area.get();
  h->accounting.acquire("userarea", area.get(), std::to_string(gadget));
  h->ui.areas.emplace(area.get(), area);
  // Attached after the window was laid out: it starts at once.
  if (dlg->ready) h->init_area(*area);
  return reinterpret_cast<TaviskUserArea*>(area.get());
}

using namespace dialog_entries;
constexpr TaviskDialogTable kDialogs{
    sizeof(TaviskDialogTable),
    create,
    release,
    set_ids,
    open,
    close,
    is_open,
    load_description,
    set_int32,
    set_bool,
    set_string,
    set_color,
    get_int32,
    get_bool,
    get_string,
    get_color,
    enable,
    menu_flush_all,
    menu_sub_begin,
    menu_add_item,
    menu_sub_end,
    menu_finished,
    choice_clear,
    choice_add,
    attach_user_area,
};

}  // namespace

const TaviskDialogTable* dialog_table() { return &kDialogs; }

}  // namespace host
