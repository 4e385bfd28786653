// abi/menus.cpp - a window's menu bar and the entries of its choice
// gadgets.  A menu bar is a row of sub-menus, each a list of items; an item
// outside a sub-menu, or a sub-menu inside another, is refused.
#include "abi/dialog_entries.h"

namespace host {
namespace {

void journal(const std::string& kind, const std::string& text) {
  live()->journal.add(kind, text);
}

Gadget* choice(TaviskDialog* handle, int32_t id,
               const char* where = __builtin_FUNCTION()) {
  const auto dlg = open_dialog(handle, where);
  if (!dlg) return nullptr;
  Gadget* g = dlg->window->gadget(id);
  return g != nullptr && g->kind == "choice" ? g : nullptr;
}

}  // namespace

namespace dialog_entries {

int32_t menu_flush_all(TaviskDialog* handle) {
  const auto dlg = open_dialog(handle);
  if (!dlg) return 0;
  dlg->window->menus.clear();
  dlg->in_menu = false;
  journal("menu", "flush");
  return 1;
}

int32_t menu_sub_begin(TaviskDialog* handle, const char* title, size_t length) {
  const auto dlg = open_dialog(handle);
  if (!dlg || dlg->in_menu) return 0;
  Menu menu;
  menu.title = text_of(title, length);
  journal("menu", "begin " + menu.title);
  dlg->window->menus.push_back(std::move(menu));
  dlg->in_menu = true;
  return 1;
}

int32_t menu_add_item(TaviskDialog* handle, int32_t id, const char* text, size_t length) {
  const auto dlg = open_dialog(handle);
  if (!dlg || !dlg->in_menu) return 0;
  MenuItem item{id, text_of(text, length)};
  journal("menu", "item " + std::to_string(id) + " " + item.text);
  dlg->window->menus.back().items.push_back(std::move(item));
  return 1;
}

int32_t menu_sub_end(TaviskDialog* handle) {
  const auto dlg = open_dialog(handle);
  if (!dlg || !dlg->in_menu) return 0;
  dlg->in_menu = false;
  journal("menu", "end");
  return 1;
}

int32_t menu_finished(TaviskDialog* handle) {
  const auto dlg = open_dialog(handle);
  if (!dlg || dlg->in_menu) return 0;
  journal("menu", "finished");
  return 1;
}

int32_t choice_clear(TaviskDialog* handle, int32_t id) {
  Gadget* g = choice(handle, id);
  if (g == nullptr) return 0;
  g->entries.clear();
  g->int_value = 0;
  journal("choice", "clear " + std::to_string(id));
  return 1;
}

// Entry identifiers are the choice's values, so each may appear once.
int32_t choice_add(TaviskDialog* handle, int32_t id, int32_t entry, const char* text,
                   size_t length) {
  Gadget* g = choice(handle, id);
  if (g == nullptr) return 0;
  for (const auto& [existing, label] : g->entries)
    if (existing == entry) return 0;
  g->entries.emplace_back(entry, text_of(text, length));
  journal("choice", "add " + std::to_string(id) + " " + std::to_string(entry) + " " +
                        g->entries.back().second);
  return 1;
}

}  // namespace dialog_entries
}  // namespace host
