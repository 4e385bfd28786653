// ui/description.cpp - reading dialog descriptions.  The file comes from a
// plug-in's folder and may be anything: every field is checked before use,
// and a malformed file is a failed load with a reason, never a crash.
#include "ui/description.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "host_impl.h"

namespace host {
namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 8> kKinds{"choice", "checkbox", "text",   "color",
                                                 "button", "userarea", "static", "group"};
// Far beyond any real dialog; keeps a hostile file from nesting without end
// or asking for a giant pixel buffer.
constexpr int kMaxDepth = 64;
constexpr std::int64_t kMaxSide = 8192;

// Compares exactly, case included, so "Button" is not a known kind.
bool known_kind(std::string_view kind) {
  for (const std::string_view k : kKinds)
    if (k == kind) return true;
  return false;
}

bool read_int32(const json& j, std::int32_t& out) {
  if (!j.is_number_integer()) return false;
  const auto v = j.get<std::int64_t>();
  // Must come before the signed test: get converts without a range check, so 18446744073709551615
  // would arrive in v as -1 and pass as a valid number.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT32_MAX)) return false;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

// Reads an optional size field; absent means 0.
bool read_side(const json& g, const char* key, int& out, std::string& error) {
  // An absent key leaves out as the caller had it; read_gadgets hands in a freshly made Gadget.
  const auto it = g.find(key);
  if (it == g.end()) return true;
  std::int32_t v = 0;
  if (!read_int32(*it, v) || v < 0 || v > kMaxSide) {
    error = std::string("\"") + key + "\" must be an integer from 0 to " + std::to_string(kMaxSide);
    return false;
  }
  out = v;
  return true;
}

// One gadget's own fields (not its children).
bool read_gadget(const json& g, std::int32_t parent, Gadget& out, std::string& error) {
  if (!g.is_object()) {
    error = "a gadget is not an object";
    return false;
  }
  const auto id = g.find("id");
  // The id is read first so that every later message can name the gadget. It must be positive
  // because a parent of 0 means "not in a group".
  if (id == g.end() || !read_int32(*id, out.id) || out.id <= 0) {
    error = "a gadget has no positive integer \"id\"";
    return false;
  }
  const std::string at = "gadget " + std::to_string(out.id) + ": ";
  const auto kind = g.find("kind");
  // The order of the tests matters: get<std::string>() throws on a value that is not a string, and
  // only json::parse runs inside a try block.
  if (kind == g.end() || !kind->is_string() || !known_kind(kind->get<std::string>())) {
    error = at + "\"kind\" must be one of choice, checkbox, text, color, button, userarea, "
                 "static, group";
    return false;
  }
  out.kind = kind->get<std::string>();
  if (const auto label = g.find("label"); label != g.end()) {
    if (!label->is_string()) {
      error = at + "\"label\" is not text";
      return false;
    }
    out.label = label->get<std::string>();
  }
  // read_side names only the key, so the gadget is put in front here: gadget 12: "width" must be
  // an integer from 0 to 8192.
  if (!read_side(g, "width", out.width, error) || !read_side(g, "height", out.height, error)) {
    error = at + error;
    return false;
  }
  // Only the shape is checked here; read_gadgets walks the array. A group with no "gadgets" or an
  // empty array is accepted.
  if (const auto children = g.find("gadgets"); children != g.end()) {
    if (out.kind != "group" || !children->is_array()) {
      error = at + "\"gadgets\" belongs to a group and must be an array";
      return false;
    }
  }
  out.parent = parent;
  return true;
}

// Walks the gadget tree with an explicit stack: groups nest one level at a
// time, siblings are a loop.
bool read_gadgets(const json& top, std::vector<Gadget>& out, std::string& error) {
  // A list being walked, the index of its next element and the id of the group that holds it. The
  // pointer reaches into the caller's parsed JSON, which must outlive the walk.
  struct Level {
    const json* list;
    std::size_t next;
    std::int32_t parent;
  };
  std::vector<Level> stack{{&top, 0, 0}};
  std::set<std::int32_t> seen;
  while (!stack.empty()) {
    // This reference dies when push_back grows the stack, so the push is the last step of the pass
    // and nothing reads level after it.
    Level& level = stack.back();
    if (level.next == level.list->size()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before any descent, so the walk resumes at the next sibling once the
    // children are done. A list of 1, group 2 holding 3, then 4 comes out as 1, 2, 3, 4 with
    // parents 0, 0, 2, 0.
    const json& g = (*level.list)[level.next++];
    Gadget gadget;
    if (!read_gadget(g, level.parent, gadget, error)) return false;
    // One set serves the whole tree, so an id may not repeat even in different groups;
    // Window::gadget looks gadgets up by id alone and would find only the first.
    if (!seen.insert(gadget.id).second) {
      error = "gadget " + std::to_string(gadget.id) + " appears twice";
      return false;
    }
    const auto children = g.find("gadgets");
    const std::int32_t id = gadget.id;
    out.push_back(std::move(gadget));
    if (children == g.end()) continue;
    // The top list counts as a level: with 64 lists open, a further group carrying "gadgets" is
    // refused, even if its array is empty.
    if (stack.size() >= kMaxDepth) {
      error = "groups nest deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    stack.push_back({&*children, 0, id});
  }
  return true;
}

}  // namespace

bool parse_description(std::string_view text, std::int32_t expected_id, Description& out,
                       std::string& error) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    error = std::string("not JSON: ") + e.what();
    return false;
  }
  if (!root.is_object()) {
    error = "the description is not a JSON object";
    return false;
  }
  std::int32_t id = 0;
  const auto id_field = root.find("id");
  if (id_field == root.end() || !read_int32(*id_field, id)) {
    error = "no integer \"id\"";
    return false;
  }
  if (id != expected_id) {
    error = "\"id\" is " + std::to_string(id) + ", not " + std::to_string(expected_id);
    return false;
  }
  // Filled apart and moved into out at the very end, so a failure halfway through the gadgets
  // leaves the caller's description as it was.
  Description d;
  if (const auto title = root.find("title"); title != root.end()) {
    if (!title->is_string()) {
      error = "\"title\" is not text";
      return false;
    }
    d.title = title->get<std::string>();
  }
  // Unlike the title, the array is required, though it may be empty.
  const auto gadgets = root.find("gadgets");
  if (gadgets == root.end() || !gadgets->is_array()) {
    error = "no \"gadgets\" array";
    return false;
  }
  if (!read_gadgets(*gadgets, d.gadgets, error)) return false;
  out = std::move(d);
  return true;
}

DescriptionStatus load_description_file(const std::string& folder, std::int32_t id,
                                        Description& out, std::string& error) {
  const std::filesystem::path path =
      std::filesystem::path(folder) / "res" / "dialogs" / (std::to_string(id) + ".json");
  // With an error code the test answers false instead of throwing, so a folder, or a path that
  // cannot be examined, also counts as Missing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "missing";
    return DescriptionStatus::Missing;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in.is_open()) text << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    error = "cannot read " + path.string();
    return DescriptionStatus::Error;
  }
  // An empty file gets this far and fails in the parser, which makes it an Error and not Missing.
  return parse_description(text.str(), id, out, error) ? DescriptionStatus::Loaded
                                                       : DescriptionStatus::Error;
}

}  // namespace host
