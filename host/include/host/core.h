// core.h - the host's bookkeeping that every service shares: the journal of
// observable effects, the fault plan that makes operations fail on demand,
// and the accounting of live handles.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// ---- journal --------------------------------------------------------------
// One observable effect of a host call, in call order.  kind is a short word
// ("undo", "console", "messagebox", "command", "message", "event", "gadget",
// "enable", "dialog", "fileopen", "draw", "menu", "choice", "modeling", ...);
// text says what, in a fixed form that tests compare against, for example
//   undo      "CHANGE Cube"           (undo type and object name)
//   console   "Failed to register Tavisk."
//   gadget    "10005 int 5000"
//   enable    "10020 off"
class Journal {
 public:
  struct Entry {
    std::string kind;
    std::string text;
  };

  // Entries are appended only while enabled; counters run always.
  void set_enabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  void add(std::string_view kind, std::string text);
  const std::vector<Entry>& entries() const { return entries_; }
  // The texts of all entries of one kind, in order.
  std::vector<std::string> texts(std::string_view kind) const;
  // How many entries of this kind were added, counted also while disabled.
  std::size_t count(std::string_view kind) const;
  void clear();
  // One line per entry: "kind: text".
  std::string dump() const;

 private:
  bool enabled_ = true;
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, std::less<>> counts_;
};

// ---- faults ---------------------------------------------------------------
enum class Fault {
  Allocate,             // memory.allocate (tag: the request's source file)
  BitmapAllocate,       // bitmaps.allocate
  ImageLoad,            // bitmaps.load (tag: the file name)
  DialogCreate,         // dialogs.create
  DescriptionLoad,      // dialogs.load_description (tag: the description id)
  ResourceCreate,       // resources.create
  Registration,         // commands.register_command
  ObjectArrayAllocate,  // object_arrays.allocate
  TranslatorAllocate,   // link_translators.allocate
  TranslatorInit,       // link_translators.init
  Clone,                // objects.clone
  ContainerCreate,      // objects.get_data, containers.create and copy
  DialogOpen,           // dialogs.open
  SplineLibraryMissing,     // commands.find_library(1009059) answers NULL
  SplineLibraryShort,       // the library table's size word is below the entry
  SplineLibraryEmptyEntry,  // the mirror entry is empty
};
const char* fault_name(Fault f);

// Each rule makes calls of one fault point fail: the nth matching call and
// the (count - 1) after it; count 0 means every call from the nth on.  A rule
// with a tag matches only calls whose tag contains it.  The three spline
// library faults are states, not calls: any rule for them holds at once.
class FaultPlan {
 public:
  void fail(Fault f, int nth = 1, int count = 1, std::string tag = {});
  void fail_always(Fault f, std::string tag = {}) { fail(f, 1, 0, std::move(tag)); }
  void clear();
  // Counts the call and answers whether it must fail.
  bool should_fail(Fault f, std::string_view tag = {});
  // Whether any rule names this fault (for the state-like faults).
  bool active(Fault f) const;
  int calls(Fault f) const;

 private:
  struct Rule {
    Fault fault;
    int nth;
    int count;
    std::string tag;
    int seen = 0;
  };
  std::vector<Rule> rules_;
  std::map<Fault, int> calls_;
};

// ---- accounting -----------------------------------------------------------
// Live handles by kind ("memory", "bitmap", "dialog", "userarea", "resource",
// "container", "objectarray", "translator", "object", ...).  An object that
// belongs to a document is not counted; one that was cloned and never
// inserted is.
class Accounting {
 public:
  void acquire(std::string_view kind, const void* handle, std::string what = {});
  // Answers false when the handle was not live (a double release).
  bool release(std::string_view kind, const void* handle);
  bool live(std::string_view kind, const void* handle) const;
  std::size_t count(std::string_view kind) const;
  // One line per live handle: "kind what".
  std::vector<std::string> leaks() const;

 private:
  std::map<std::string, std::map<const void*, std::string>, std::less<>> live_;
};

}  // namespace host
