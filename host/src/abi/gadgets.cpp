// abi/gadgets.cpp - gadget values and enabling.  Each setter and getter
// works on one kind of gadget of the open window; a missing gadget, a
// gadget of another kind or a closed window is a failure.
#include <array>
#include <string_view>

#include "abi/dialog_entries.h"

namespace host {
namespace {

// Each setter and getter names one of these, and holds looks it up in kRules to decide whether the
// gadget fits. A new value needs a rule there, or no gadget will match it.
enum class Access { Int, Bool, String, Color };

// Two slots are enough because only strings are held by two kinds of gadget; holds skips a slot
// that is empty.
struct KindRule {
  Access access;
  std::array<std::string_view, 2> kinds;
};
// Which gadget kinds hold which kind of value.
constexpr std::array<KindRule, 4> kRules{{
    {Access::Int, {"choice", ""}},
    {Access::Bool, {"checkbox", ""}},
    {Access::String, {"text", "static"}},
    {Access::Color, {"color", ""}},
}};

// A "static" gadget passes for Access::String through the second slot, but fails for Access::Int,
// whose rule names only "choice".
bool holds(const Gadget& g, Access access) {
  for (const KindRule& rule : kRules)
    if (rule.access == access)
      for (const std::string_view kind : rule.kinds)
        if (!kind.empty() && kind == g.kind) return true;
  return false;
}

// The gadget of an open window that holds this kind of value, or null.
Gadget* value_gadget(TaviskDialog* handle, int32_t id, Access access,
                     const char* where = __builtin_FUNCTION()) {
  // Handing where on makes misuse name the entry that was called instead of value_gadget.
  const auto dlg = open_dialog(handle, where);
  if (!dlg) return nullptr;
  Gadget* g = dlg->window->gadget(id);
  // The pointer outlives the local dlg, so it relies on the host keeping the dialog and on the
  // window keeping its layout. Use it within the entry; loading another description replaces the
  // gadgets.
  return g != nullptr && holds(*g, access) ? g : nullptr;
}

// Compares identifiers only, not texts. A choice without entries therefore accepts no value.
bool is_entry(const Gadget& g, int32_t entry) {
  for (const auto& [id, text] : g.entries)
    if (id == entry) return true;
  return false;
}

// Uses live() without a test, so call it only after value_gadget has returned a gadget, which
// implies a live host.
void journal(const std::string& text) { live()->journal.add("gadget", text); }

}  // namespace

std::shared_ptr<Dialog> dialog_of(Host::Impl& h, TaviskDialog* handle,
                                  const char* where) {
  auto dlg = h.find_dialog(handle);
  // A null handle gives null without being reported as misuse.
  if (!dlg && handle != nullptr) h.misuse("dialogs", "dialog", handle, where);
  return dlg;
}

std::shared_ptr<Dialog> open_dialog(TaviskDialog* handle, const char* where) {
  Host::Impl* h = live();
  if (h == nullptr) return nullptr;
  auto dlg = dialog_of(*h, handle, where);
  // Only the window is tested, so a window with no description loaded still counts as open; its
  // gadgets are then simply not found.
  return dlg && dlg->window ? dlg : nullptr;
}

namespace dialog_entries {

// min, max, step and tristate shape an edit field's display; a choice's
// value is an entry identifier, so only the entry check applies.
int32_t set_int32(TaviskDialog* dlg, int32_t id, int32_t value, int32_t, int32_t, int32_t,
                  int32_t) {
  Gadget* g = value_gadget(dlg, id, Access::Int);
  // With entries 1 and 2, a value of 3 is refused: the earlier choice stays and nothing is
  // journaled.
  if (g == nullptr || !is_entry(*g, value)) return 0;
  g->int_value = value;
  journal(std::to_string(id) + " int " + std::to_string(value));
  return 1;
}

int32_t set_bool(TaviskDialog* dlg, int32_t id, int32_t value, int32_t) {
  Gadget* g = value_gadget(dlg, id, Access::Bool);
  if (g == nullptr) return 0;
  // Any value other than 0 counts as checked, so get_bool answers 1 after a value of 5 was set.
  g->bool_value = value != 0;
  journal(std::to_string(id) + " bool " + (g->bool_value ? "1" : "0"));
  return 1;
}

int32_t set_string(TaviskDialog* dlg, int32_t id, const char* text, size_t length, int32_t,
                   int32_t) {
  Gadget* g = value_gadget(dlg, id, Access::String);
  if (g == nullptr) return 0;
  g->text = text_of(text, length);
  journal(std::to_string(id) + " string " + g->text);
  return 1;
}

// Brightness is stored beside the color, neither multiplied into it nor limited, so get_color
// returns both as they were set. The maximum and the flags are ignored.
int32_t set_color(TaviskDialog* dlg, int32_t id, TaviskVector color, double brightness,
                  double, int32_t) {
  Gadget* g = value_gadget(dlg, id, Access::Color);
  if (g == nullptr) return 0;
  g->color = color;
  g->brightness = brightness;
  journal(std::to_string(id) + " color " + number(color.x) + " " + number(color.y) + " " +
          number(color.z) + " " + number(brightness));
  return 1;
}

// On failure out is left untouched, so a value the caller put there beforehand survives.
int32_t get_int32(TaviskDialog* dlg, int32_t id, int32_t* out) {
  const Gadget* g = value_gadget(dlg, id, Access::Int);
  if (g == nullptr || out == nullptr) return 0;
  *out = g->int_value;
  return 1;
}

int32_t get_bool(TaviskDialog* dlg, int32_t id, int32_t* out) {
  const Gadget* g = value_gadget(dlg, id, Access::Bool);
  if (g == nullptr || out == nullptr) return 0;
  *out = g->bool_value ? 1 : 0;
  return 1;
}

int32_t get_string(TaviskDialog* dlg, int32_t id, TaviskTextSink sink) {
  const Gadget* g = value_gadget(dlg, id, Access::String);
  if (g == nullptr) return 0;
  // A sink that fails to take the text gives the same 0 as a missing gadget.
  return write_text(sink, g->text) ? 1 : 0;
}

int32_t get_color(TaviskDialog* dlg, int32_t id, TaviskVector* color, double* brightness) {
  const Gadget* g = value_gadget(dlg, id, Access::Color);
  // The color is required but the brightness is optional; a caller may pass null for it.
  if (g == nullptr || color == nullptr) return 0;
  *color = g->color;
  if (brightness != nullptr) *brightness = g->brightness;
  return 1;
}

// Looks the gadget up without value_gadget because its kind does not matter here: a user area can
// be switched as well. The flag does not block the setters, which change a disabled gadget too.
int32_t enable(TaviskDialog* dlg, int32_t id, int32_t enabled) {
  const auto d = open_dialog(dlg);
  if (!d) return 0;
  Gadget* g = d->window->gadget(id);
  if (g == nullptr) return 0;
  g->enabled = enabled != 0;
  live()->journal.add("enable", std::to_string(id) + (g->enabled ? " on" : " off"));
  return 1;
}

}  // namespace dialog_entries
}  // namespace host
