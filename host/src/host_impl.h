// host_impl.h - the state of one host, shared by the files that serve the
// table: loaded modules, registrations, dialogs, user areas, bitmaps,
// resources and memory blocks.  Handles handed to a plug-in are the addresses
// of these objects; every entry looks a handle up before it trusts it, so a
// stale or foreign handle is answered with failure, never dereferenced.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/host.h"

namespace host {

// A host dialog object.  The window exists only while the dialog is open.
class Dialog {
 public:
  TaviskDialogCallbacks callbacks{};
  void* user = nullptr;
  std::int32_t plugin_id = 0;
  std::int32_t sub_id = 0;
  std::unique_ptr<Window> window;
  bool ready = false;     // the window's layout and values are complete
  bool in_menu = false;   // a sub-menu has begun and not ended
  bool closing = false;   // a close is under way (guards re-entrant closes)
  bool released = false;  // the SDK released it
  std::string module;     // the plug-in that made it while starting, else empty

  std::int32_t dispatch(std::int32_t kind, std::int32_t id, std::int32_t value);
};

// A user area: the plug-in's drawing surface on a user-area gadget.
class UserArea {
 public:
  TaviskUserAreaCallbacks callbacks{};
  void* user = nullptr;
  Dialog* dialog = nullptr;  // attached to this dialog's open window, or null
  std::int32_t gadget = 0;
  Host::Pixels pixels;
  bool painting = false;
  std::string module;  // as for Dialog

  std::int32_t dispatch(std::int32_t kind, TaviskUserAreaMessage& msg);
};

class Bitmap {
 public:
  Host::Pixels image;
};

class Resource {
 public:
  std::string folder;  // native path of the folder
};

// How a window is closed.
enum class CloseMode {
  Ask,     // asks VETO_CLOSE; a veto keeps the window open
  Forced,  // asks VETO_CLOSE, but closes anyway (a modal that must end)
  Silent,  // no callbacks: the dialog object is going away
};

// One plug-in module as loaded.
struct Binding {
  std::string path;           // what c4d_main action 1 received
  void* library = nullptr;    // platform handle; null for a linked-in plug-in
  TaviskMainFunction main = nullptr;
  TaviskModuleRecord* record = nullptr;
};

struct Host::Impl {
  explicit Impl(Host& self, Options opts);
  ~Impl();

  Host& host;
  Options options;
  Journal journal;
  FaultPlan faults;
  Accounting accounting;
  Document document;
  bool document_missing = false;
  std::vector<std::string> console;

  std::vector<Module> modules;
  std::vector<std::unique_ptr<Binding>> bindings;  // parallel to modules
  std::string loading;  // path of the module inside c4d_main 1/2, else empty

  std::vector<Command> commands;
  std::vector<Command> refused;  // refused registrations whose object the host took

  std::map<const void*, std::shared_ptr<Dialog>> dialogs;
  std::map<std::int32_t, Dialog*> dialog_by_plugin;
  std::vector<Dialog*> modal_stack;
  std::deque<std::function<void(Host&, Dialog&)>> modal_scripts;
  std::map<const void*, std::shared_ptr<UserArea>> areas;
  std::map<const void*, std::unique_ptr<Bitmap>> bitmaps;
  std::map<const void*, std::unique_ptr<Resource>> resources;
  std::unordered_set<void*> blocks;

  void print(std::string line);
  // Records a plug-in's call with a handle that the entry cannot take
  // (Accounting in core.h); the entry is named from its table and function.
  void misuse(std::string_view table, std::string_view kind, const void* handle,
              const char* where = __builtin_FUNCTION()) {
    report_misuse(journal, accounting, entry_name(table, where), kind, handle);
  }

  // Lookups of handles; null when the handle is not live.
  std::shared_ptr<Dialog> find_dialog(const void* handle) const;
  std::shared_ptr<UserArea> find_area(const void* handle) const;
  Bitmap* find_bitmap(const void* handle) const;
  Resource* find_resource(const void* handle) const;
  std::shared_ptr<Dialog> shared(Dialog* dlg) const { return find_dialog(dlg); }

  // ---- windows (dialog.cpp) ----
  bool open_window(const std::shared_ptr<Dialog>& dlg, std::int32_t type, std::int32_t plugin_id,
                   std::int32_t sub_id);
  bool close_window(const std::shared_ptr<Dialog>& dlg, CloseMode mode);
  void release_dialog(const std::shared_ptr<Dialog>& dlg);
  // Whether a user can reach this dialog now (a modal dialog blocks the others).
  bool reachable(const Dialog& dlg) const;

  // ---- user areas (user_area.cpp) ----
  void detach_areas(Window& window);
  void init_area(UserArea& area);
  bool paint_area(UserArea& area);

  // ---- plug-ins (loader.cpp) ----
  LoadResult start_module(std::unique_ptr<Binding> binding, TaviskCpuYieldDelegate* yield);
  // Destroys the objects of the registrations made by that module (all
  // registrations when all is set).
  void destroy_registrations(const std::string& module_path, bool all);
  // Forgets the callbacks into code that is about to be unloaded: of the
  // dialogs and user areas made by that module (all when all is set).
  void drop_callbacks(const std::string& module_path, bool all);
};

// The live host's state, or null when there is none.
Host::Impl* live();

// ---- the table's sub-tables (abi_*.cpp) ------------------------------------
const TaviskMemoryTable* memory_table();
const TaviskConsoleTable* console_table();
const TaviskCommandTable* command_table();
const TaviskResourceTable* resource_table();
const TaviskDialogTable* dialog_table();
const TaviskUserAreaTable* user_area_table();
const TaviskBitmapTable* bitmap_table();
// The one table of this process, filled once.
const TaviskHostTable* host_table();

// ---- small helpers (text.cpp) -----------------------------------------------
// A double as %.17g.
std::string number(double v);
std::string text_of(const char* text, std::size_t length);
// A TaviskTextSink write; false when the sink refused.
bool write_text(TaviskTextSink sink, const std::string& text);
// The path with backslash and slash both taken as separators, in the
// platform's form.
std::string native_path(const std::string& path);

}  // namespace host
