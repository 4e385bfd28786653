// core.cpp - the journal, the fault plan and the accounting of live handles.
#include "host/core.h"

#include <algorithm>
#include <sstream>

namespace host {

// The tally runs before the enabled check, so count() keeps counting while the journal is switched
// off and can exceed the number of texts() for the same kind.
void Journal::add(std::string_view kind, std::string text) {
  tally(kind);
  if (enabled_) entries_.push_back({std::string(kind), std::move(text)});
}

// Finds or creates the counter for a kind, raises it, and leaves in slot pointers to the stored
// key and counter. The slot points into counts_, so it is valid only as long as that entry exists.
void Journal::tally_new(std::string_view kind, Recent& slot) {
  auto it = counts_.find(kind);
  if (it == counts_.end()) it = counts_.emplace(std::string(kind), 0).first;
  ++it->second;
  slot = {&it->first, &it->second};
}

std::vector<std::string> Journal::texts(std::string_view kind) const {
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    if (e.kind == kind) out.push_back(e.text);
  return out;
}

std::size_t Journal::count(std::string_view kind) const {
  const auto it = counts_.find(kind);
  return it == counts_.end() ? 0 : it->second;
}

void Journal::clear() {
  entries_.clear();
  counts_.clear();
  // The slots point at entries that counts_.clear() has just destroyed, so they must be emptied
  // together with it.
  for (Recent& slot : recent_) slot = {};
}

std::string Journal::dump() const {
  std::ostringstream out;
  for (const Entry& e : entries_) out << e.kind << ": " << e.text << '\n';
  return out.str();
}

const char* fault_name(Fault f) {
  switch (f) {
    case Fault::Allocate: return "allocate";
    case Fault::BitmapAllocate: return "bitmap-allocate";
    case Fault::ImageLoad: return "image-load";
    case Fault::DialogCreate: return "dialog-create";
    case Fault::DescriptionLoad: return "description-load";
    case Fault::ResourceCreate: return "resource-create";
    case Fault::Registration: return "registration";
    case Fault::ObjectArrayAllocate: return "object-array-allocate";
    case Fault::TranslatorAllocate: return "translator-allocate";
    case Fault::TranslatorInit: return "translator-init";
    case Fault::Clone: return "clone";
    case Fault::ContainerCreate: return "container-create";
    case Fault::DialogOpen: return "dialog-open";
    case Fault::SplineLibraryMissing: return "spline-library-missing";
    case Fault::SplineLibraryShort: return "spline-library-short";
    case Fault::SplineLibraryEmptyEntry: return "spline-library-empty-entry";
  }
  // Reached only for a value that is none of the cases above.
  return "unknown";
}

void FaultPlan::fail(Fault f, int nth, int count, std::string tag) {
  // An nth below 1 becomes 1, the first matching call. A negative count becomes 0, which
  // should_fail() takes as failing without end.
  rules_.push_back({f, nth < 1 ? 1 : nth, count < 0 ? 0 : count, std::move(tag)});
}

void FaultPlan::clear() {
  rules_.clear();
  for (int& n : calls_) n = 0;
}

// Counts the call, then lets every rule for this fault whose tag occurs in the given tag advance
// its own counter. With nth 3 and count 2, matching calls 3 and 4 fail and call 5 passes; with
// count 0, everything from call 3 on fails.
bool FaultPlan::should_fail(Fault f, std::string_view tag) {
  ++calls_[std::size_t(f)];
  bool fails = false;
  for (Rule& rule : rules_) {
    if (rule.fault != f) continue;
    if (!rule.tag.empty() && tag.find(rule.tag) == std::string_view::npos) continue;
    const int n = ++rule.seen;
    // There is no early return here, because later rules must still see this call or their nth
    // would drift.
    if (n >= rule.nth && (rule.count == 0 || n < rule.nth + rule.count)) fails = true;
  }
  return fails;
}

// Tells whether a rule names this fault, even one whose run of failures is already over.
bool FaultPlan::active(Fault f) const {
  for (const Rule& rule : rules_)
    if (rule.fault == f) return true;
  return false;
}

int FaultPlan::calls(Fault f) const { return calls_[std::size_t(f)]; }

void Accounting::acquire(std::string_view kind, const void* handle, std::string what) {
  // Assignment replaces whatever entry the address had, so an address handed out again after a
  // release starts afresh.
  live_[handle] = {std::string(kind), std::move(what)};
}

void Accounting::acquire_at(std::string_view kind, const void* handle, const char* file, int line) {
  const char* key = file == nullptr ? "?" : file;
  std::unique_ptr<std::string>& text = files_[key];
  // The text behind a pointer may differ from what was copied for it earlier. The old copy is then
  // retired rather than freed, because entries in live_ may still point to it; the move leaves
  // text null, so the next line makes a new copy.
  if (text != nullptr && *text != key) retired_files_.push_back(std::move(text));
  if (text == nullptr) text = std::make_unique<std::string>(key);
  live_[handle] = {std::string(kind), {}, text.get(), line};
}

bool Accounting::release(std::string_view kind, const void* handle) {
  const auto it = live_.find(handle);
  if (it == live_.end() || it->second.released || it->second.kind != kind) return false;
  // The entry stays in the map, marked, so that describe_misuse() can tell a second release from a
  // handle never seen. A wrong kind returns earlier and leaves the handle live.
  it->second.released = true;
  it->second.what.clear();
  it->second.file = nullptr;
  return true;
}

bool Accounting::live(std::string_view kind, const void* handle) const {
  const auto it = live_.find(handle);
  return it != live_.end() && !it->second.released && it->second.kind == kind;
}

std::size_t Accounting::count(std::string_view kind) const {
  std::size_t n = 0;
  for (const auto& [handle, entry] : live_)
    if (!entry.released && entry.kind == kind) ++n;
  return n;
}

namespace {
std::string article(std::string_view noun) {
  const bool vowel = !noun.empty() && std::string_view("aeiou").find(noun[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(noun);
}
}  // namespace

// Picks one of three descriptions: a live handle of another kind, a handle of this kind already
// released, or an unknown one. A handle released under another kind counts as unknown.
std::string Accounting::describe_misuse(std::string_view entry, std::string_view kind,
                                        const void* handle) const {
  std::string line(entry);
  line += ": ";
  const auto it = live_.find(handle);
  if (it != live_.end() && !it->second.released && it->second.kind != kind)
    return line + article(it->second.kind) + " handle where " + article(kind) + " is expected";
  if (it != live_.end() && it->second.released && it->second.kind == kind) {
    // The entry's suffix decides the wording: "dialog.release" gives "released twice", while
    // another entry gives "used after its release".
    const bool releasing = entry.size() >= 8 && entry.substr(entry.size() - 8) == ".release";
    return line + std::string(kind) + (releasing ? " released twice" : " used after its release");
  }
  return line + "unknown " + std::string(kind) + " handle";
}

void report_misuse(Journal& journal, Accounting& accounting, std::string_view entry,
                   std::string_view kind, const void* handle) {
  std::string line = accounting.describe_misuse(entry, kind, handle);
  journal.add("misuse", line);
  accounting.record_misuse(std::move(line));
}

std::string_view function_name(const char* where) {
  // A bare name, as __builtin_FUNCTION() gives it; a name with namespaces
  // and a signature is cut down to one.
  std::string_view name = where == nullptr ? "?" : where;
  // The signature goes first, since its parameters may hold colons and spaces too: "bool
  // host::Table::release(const void*)" becomes "bool host::Table::release", then "release".
  name = name.substr(0, name.find('('));
  if (const auto cut = name.find_last_of(": "); cut != std::string_view::npos)
    name = name.substr(cut + 1);
  return name;
}

std::string entry_name(std::string_view table, const char* where) {
  return std::string(table) + "." + std::string(function_name(where));
}

std::vector<std::string> Accounting::leaks() const {
  std::vector<std::string> out;
  for (const auto& [handle, entry] : live_) {
    if (entry.released) continue;
    // A recorded file and line take precedence over the free text; with neither, the kind alone is
    // listed.
    const std::string what =
        entry.file != nullptr ? *entry.file + ":" + std::to_string(entry.line) : entry.what;
    out.push_back(what.empty() ? entry.kind : entry.kind + " " + what);
  }
  // Sorting by text makes the list independent of the order in which live_ holds the handles.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace host
