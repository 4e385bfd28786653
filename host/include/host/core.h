// core.h - the host's bookkeeping that every service shares: the journal of
// observable effects, the fault plan that makes operations fail on demand,
// and the accounting of live handles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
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

  Journal() = default;
  // The recent-kind slots point into this journal's own map.
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Entries are appended only while enabled; counters run always.
  void set_enabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  // The journal keeps effects.  For tests that check the order in which a
  // plug-in reads, the host can also note its reads of objects and of
  // parameter containers ("read": "matrix Cube", "data Cube", "1002 float")
  // and its writes into container copies ("write": "1004 float"); off
  // unless a test turns it on, and noted only while the journal is enabled.
  void set_reads(bool on) { reads_ = on; }
  bool reads() const { return reads_ && enabled_; }

  void add(std::string_view kind, std::string text);
  // Counts an entry without keeping it, for callers that skip building its
  // text while the journal is off.
  void tally(std::string_view kind) {
    const auto address = reinterpret_cast<std::uintptr_t>(kind.data());
    Recent& slot = recent_[(address ^ (address >> 5)) % kRecent];
    if (slot.kind != nullptr && *slot.kind == kind)
      ++*slot.count;
    else
      tally_new(kind, slot);
  }
  const std::vector<Entry>& entries() const { return entries_; }
  // The texts of all entries of one kind, in order.
  std::vector<std::string> texts(std::string_view kind) const;
  // How many entries of this kind were added, counted also while disabled.
  std::size_t count(std::string_view kind) const;
  void clear();
  // One line per entry: "kind: text".
  std::string dump() const;

 private:
  // The counts of recently added kinds, found by the address of the kind's
  // text: callers mostly pass literals, and a run adds millions of entries of
  // a handful of kinds.  A slot is only a shortcut to a map node (nodes stay
  // put); its text is compared before it is used.
  struct Recent {
    const std::string* kind = nullptr;
    std::size_t* count = nullptr;
  };
  static constexpr std::size_t kRecent = 32;
  void tally_new(std::string_view kind, Recent& slot);

  bool enabled_ = true;
  bool reads_ = false;
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, std::less<>> counts_;
  Recent recent_[kRecent];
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
  SplineLibraryMissing,     // commands.find_library(TAVISK_SPLINE_LIBRARY_ID) answers NULL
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
  static constexpr std::size_t kFaults = std::size_t(Fault::SplineLibraryEmptyEntry) + 1;
  int calls_[kFaults] = {};
};

// ---- accounting -----------------------------------------------------------
// Live handles by kind ("memory", "bitmap", "dialog", "userarea", "resource",
// "container", "objectarray", "translator", "object", ...).  An object that
// belongs to a document is not counted; one that was cloned and never
// inserted is.
//
// Misuse: a plug-in that releases a handle twice, releases one the host
// never gave out, or hands an entry a handle that is not live as the kind
// the entry takes.  The host stays unharmed (the entry does nothing and
// answers failure), and the call is recorded here and in the journal
// (kind "misuse"), so that tests fail on it as they do on a leak.
class Accounting {
 public:
  void acquire(std::string_view kind, const void* handle, std::string what = {});
  // A handle made at a source location (file, line): the file's text is
  // kept once, however many handles come from it.
  void acquire_at(std::string_view kind, const void* handle, const char* file, int line);
  // Answers false when the handle was not live as that kind (a double
  // release, say); the caller reports that as misuse.
  bool release(std::string_view kind, const void* handle);
  bool live(std::string_view kind, const void* handle) const;
  std::size_t count(std::string_view kind) const;
  // One line per live handle: "kind what".
  std::vector<std::string> leaks() const;

  // What is wrong with handing `handle` to `entry` (for example
  // "bitmaps.release"), which takes a handle of `kind`: one line such as
  // "bitmaps.release: bitmap released twice",
  // "bitmaps.load: a container handle where a bitmap is expected" or
  // "bitmaps.load: unknown bitmap handle".
  std::string describe_misuse(std::string_view entry, std::string_view kind,
                              const void* handle) const;
  void record_misuse(std::string line) { misuses_.push_back(std::move(line)); }
  // The misuse lines in call order.
  const std::vector<std::string>& misuses() const { return misuses_; }
  void clear_misuses() { misuses_.clear(); }

 private:
  // One table for all kinds: a run acquires and releases handles by the
  // thousand, so each is one hash lookup; the per-kind questions (count,
  // leaks) are for tests and shutdown and may walk the table.
  // A released handle keeps its entry, marked, until its address is given
  // out again, so that a second release can be told from a foreign one.
  struct Live {
    std::string kind;
    std::string what;
    const std::string* file = nullptr;  // with line, for acquire_at
    int line = 0;
    bool released = false;
  };
  std::unordered_map<const void*, Live> live_;
  // Source files by the address of their text, copied because the text may
  // belong to a library that is unloaded before leaks are reported.
  // When other text turns up at a known address (another library loaded
  // there), the new text gets its own copy and the old one is retired, so
  // that earlier handles keep their label.
  std::unordered_map<const char*, std::unique_ptr<std::string>> files_;
  std::vector<std::unique_ptr<std::string>> retired_files_;
  std::vector<std::string> misuses_;
};

// Records a misuse (see Accounting) in both the accounting and the journal.
void report_misuse(Journal& journal, Accounting& accounting, std::string_view entry,
                   std::string_view kind, const void* handle);

// The entry a host function serves, for misuse lines: the table's name and
// the function's own ("bitmaps" and "release" give "bitmaps.release").  The
// entries' helpers take the function as a default argument
// __builtin_FUNCTION(), which names the function that called them.
std::string entry_name(std::string_view table, const char* where);
// The bare name of a function ("release").
std::string_view function_name(const char* where);

}  // namespace host
