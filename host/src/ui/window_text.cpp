// ui/window_text.cpp - a window as text for a person to read: its title, its
// menus with their items, then each gadget, indented by group, with label,
// kind, value and "(disabled)".
#include <sstream>

#include "host_impl.h"

namespace host {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Answers "none" when the chosen value matches no entry, as with an empty list.
std::string entry_text(const Gadget& g, std::int32_t entry) {
  for (const auto& [id, text] : g.entries)
    if (id == entry) return std::to_string(id) + " " + quoted(text);
  return "none";
}

// A choice with entries 1 Low and 2 High and value 2 gives: = 2 "High" of [1 Low, 2 High]. Kinds
// without a value, such as button and group, give an empty string, which describe leaves out.
std::string value_of(const Gadget& g) {
  if (g.kind == "choice") {
    std::string out = "= " + entry_text(g, g.int_value) + " of [";
    for (std::size_t i = 0; i < g.entries.size(); ++i)
      out += (i == 0 ? "" : ", ") + std::to_string(g.entries[i].first) + " " + g.entries[i].second;
    return out + "]";
  }
  if (g.kind == "checkbox") return g.bool_value ? "= on" : "= off";
  // An empty text field still shows as = "", while a static without text shows no value.
  if (g.kind == "text" || (g.kind == "static" && !g.text.empty())) return "= " + quoted(g.text);
  // number prints 17 significant digits, so 0.1 appears as 0.10000000000000001.
  if (g.kind == "color")
    return "= " + number(g.color.x) + "," + number(g.color.y) + "," + number(g.color.z) +
           " brightness " + number(g.brightness);
  if (g.kind == "userarea") return std::to_string(g.width) + "x" + std::to_string(g.height);
  return {};
}

// Indentation by the number of enclosing groups.
int depth(const Window& w, const Gadget& g) {
  int n = 0;
  // Climbs the parent ids until 0; a parent that is not in the window ends the climb uncounted.
  // The links must not form a ring, or the loop would not end.
  for (const Gadget* at = &g; at->parent != 0; ++n) {
    at = w.gadget(at->parent);
    if (at == nullptr) break;
  }
  return n;
}

}  // namespace

std::string Host::describe(Dialog* dlg) const {
  const Window* w = window(dlg);
  if (w == nullptr) return "(no open window)\n";
  std::ostringstream out;
  out << "Window " << quoted(w->title) << " ("
      << (w->type == TAVISK_DLG_MODAL ? "modal" : "non-modal") << ", id " << w->plugin_id
      << ")\n";
  for (const Menu& menu : w->menus) {
    out << "Menu " << quoted(menu.title) << "\n";
    for (const MenuItem& item : menu.items) out << "  " << item.id << " " << item.text << "\n";
  }
  out << "Gadgets\n";
  // Gadgets print in stored order and only the indent shows nesting: 2 spaces at the top, 6 inside
  // two groups. A child reads correctly only if it is stored after its group.
  for (const Gadget& g : w->gadgets) {
    out << std::string(std::size_t(2 + 2 * depth(*w, g)), ' ') << g.id;
    if (!g.label.empty()) out << " " << quoted(g.label);
    out << " " << g.kind;
    if (const std::string v = value_of(g); !v.empty()) out << " " << v;
    if (!g.enabled) out << " (disabled)";
    out << "\n";
  }
  return out.str();
}

}  // namespace host


