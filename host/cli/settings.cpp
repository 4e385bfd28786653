// settings.cpp - turning the text of a --set value into a user's action on
// the gadget, by the gadget's kind.
#include "settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "host/scene.h"

namespace cli {
namespace {

struct BoolWord {
  std::string_view word;
  bool value;
};
constexpr std::array<BoolWord, 6> kBoolWords{
    {{"on", true}, {"off", false}, {"true", true}, {"false", false}, {"1", true}, {"0", false}}};

std::optional<bool> parse_bool(std::string_view text) {
  for (const BoolWord& w : kBoolWords)
    if (w.word == text) return w.value;
  return std::nullopt;
}

std::optional<std::int32_t> parse_int(std::string_view text) {
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// A finite decimal number that is the whole text: no spaces, no sign "+",
// no hexadecimal, no infinity or NaN (the scene could not write it back),
// and nothing out of range (1e999, or 1e-400, which would become 0).
std::optional<double> parse_double(std::string_view text) {
  double v = 0.0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// "r,g,b" or "r,g,b,brightness"; every part a number, none of them empty.
std::optional<std::vector<double>> parse_numbers(std::string_view text) {
  std::vector<double> out;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    const std::size_t length = comma == std::string_view::npos ? comma : comma - start;
    const auto v = parse_double(text.substr(start, length));
    if (!v) return std::nullopt;
    out.push_back(*v);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (out.size() != 3 && out.size() != 4) return std::nullopt;
  return out;
}

using Setter = std::string (*)(host::Host&, host::Dialog*, const host::Gadget&,
                               const std::string&);

std::string set_choice(host::Host& h, host::Dialog* dlg, const host::Gadget& g,
                       const std::string& value) {
  const auto entry = parse_int(value);
  if (!entry) return "a choice wants an entry id, not \"" + host::shown_text(value) + "\"";
  if (!h.choose(dlg, g.id, *entry)) return "has no entry " + host::shown_text(value);
  return {};
}

std::string set_checkbox(host::Host& h, host::Dialog* dlg, const host::Gadget& g,
                         const std::string& value) {
  const auto on = parse_bool(value);
  if (!on) return "a check box wants on/off/true/false/1/0, not \"" + host::shown_text(value) + "\"";
  return h.check(dlg, g.id, *on) ? "" : "refused the value";
}

std::string set_text(host::Host& h, host::Dialog* dlg, const host::Gadget& g,
                     const std::string& value) {
  // What the scene file cannot hold is refused here, before the run.
  if (!host::is_utf8_text(value)) return "takes UTF-8 text only";
  return h.type_text(dlg, g.id, value) ? "" : "refused the value";
}

std::string set_color(host::Host& h, host::Dialog* dlg, const host::Gadget& g,
                      const std::string& value) {
  const auto v = parse_numbers(value);
  if (!v) return "a colour wants finite numbers r,g,b or r,g,b,brightness, not \"" + host::shown_text(value) + "\"";
  const double brightness = v->size() == 4 ? (*v)[3] : g.brightness;
  return h.pick_color(dlg, g.id, {(*v)[0], (*v)[1], (*v)[2]}, brightness) ? ""
                                                                           : "refused the value";
}

struct KindSetter {
  std::string_view kind;
  Setter set;
};
constexpr std::array<KindSetter, 4> kSetters{{{"choice", set_choice},
                                              {"checkbox", set_checkbox},
                                              {"text", set_text},
                                              {"color", set_color}}};

}  // namespace

std::string apply_setting(host::Host& h, host::Dialog* dlg, std::int32_t id,
                          const std::string& value) {
  const host::Window* w = h.window(dlg);
  const host::Gadget* g = w == nullptr ? nullptr : w->gadget(id);
  const std::string name = "gadget " + std::to_string(id);
  if (g == nullptr) return "the options dialog has no " + name;
  if (!g->enabled) return name + " is disabled";
  for (const KindSetter& s : kSetters)
    if (s.kind == g->kind) {
      const host::Gadget copy = *g;  // the action may rebuild the window
      const std::string why = s.set(h, dlg, copy, value);
      return why.empty() ? why : name + " " + why;
    }
  return name + " is a " + g->kind + " and takes no value";
}

}  // namespace cli
