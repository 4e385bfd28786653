// abi/dialog_entries.h - the entries of the dialog sub-table, split by concern
// over abi/dialogs.cpp (life and layout), abi/gadgets.cpp (values and
// enabling) and abi/menus.cpp (menus and choice entries).
#pragma once

#include <memory>

#include "host_impl.h"

namespace host {

// The dialog behind a handle when its window is open and laid out as far
// as the entry needs; null otherwise.  A handle that is no live dialog is
// misuse, reported for the calling entry; a closed window is not.
std::shared_ptr<Dialog> open_dialog(TaviskDialog* handle,
                                    const char* where = __builtin_FUNCTION());
// The dialog behind a live handle, open or not; null and misuse otherwise.
std::shared_ptr<Dialog> dialog_of(Host::Impl& h, TaviskDialog* handle,
                                  const char* where = __builtin_FUNCTION());

namespace dialog_entries {

int32_t set_int32(TaviskDialog* dlg, int32_t id, int32_t value, int32_t min, int32_t max,
                  int32_t step, int32_t tristate);
int32_t set_bool(TaviskDialog* dlg, int32_t id, int32_t value, int32_t tristate);
int32_t set_string(TaviskDialog* dlg, int32_t id, const char* text, size_t length,
                   int32_t tristate, int32_t flags);
int32_t set_color(TaviskDialog* dlg, int32_t id, TaviskVector color, double brightness,
                  double max_brightness, int32_t flags);
int32_t get_int32(TaviskDialog* dlg, int32_t id, int32_t* out);
int32_t get_bool(TaviskDialog* dlg, int32_t id, int32_t* out);
int32_t get_string(TaviskDialog* dlg, int32_t id, TaviskTextSink sink);
int32_t get_color(TaviskDialog* dlg, int32_t id, TaviskVector* color, double* brightness);
int32_t enable(TaviskDialog* dlg, int32_t id, int32_t enabled);

int32_t menu_flush_all(TaviskDialog* dlg);
int32_t menu_sub_begin(TaviskDialog* dlg, const char* title, size_t length);
int32_t menu_add_item(TaviskDialog* dlg, int32_t id, const char* text, size_t length);
int32_t menu_sub_end(TaviskDialog* dlg);
int32_t menu_finished(TaviskDialog* dlg);
int32_t choice_clear(TaviskDialog* dlg, int32_t id);
int32_t choice_add(TaviskDialog* dlg, int32_t id, int32_t entry, const char* text, size_t length);

}  // namespace dialog_entries
}  // namespace host
