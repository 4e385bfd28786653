// host_impl.h - one host: its journal, fault plan, accounting, document and
// console, and the state of each of its parts (plugins/state.h, ui/state.h,
// abi/state.h), with the operations that cross parts.  Handles handed to a
// plug-in are the addresses of the parts' objects; every entry looks a
// handle up before it trusts it, so a stale or foreign handle is answered
// with failure, never dereferenced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "abi/state.h"
#include "host/host.h"
#include "plugins/state.h"
#include "ui/state.h"

namespace host {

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

  // Each part's own state.
  PluginState plugins;  // plugins/
  UiState ui;           // ui/
  TableState abi;       // abi/

  void print(std::string line);
  // Records a plug-in's call with a handle that the entry cannot take
  // (Accounting in core.h); the entry is named from its table and function.
  void misuse(std::string_view table, std::string_view kind, const void* handle,
              const char* where = __builtin_FUNCTION()) {
    report_misuse(journal, accounting, entry_name(table, where), kind, handle);
  }
  // Takes a handle back from the handles of its kind that the host holds and
  // ends its accounting; a handle they do not hold is misuse, and false.
  template <class Handles>
  bool take_back(Handles& held, const void* handle, std::string_view table, std::string_view kind,
                 const char* where = __builtin_FUNCTION()) {
    if (held.erase(const_cast<void*>(handle)) == 0) {
      misuse(table, kind, handle, where);
      return false;
    }
    accounting.release(kind, handle);
    return true;
  }

  // Lookups of handles; null when the handle is not live.
  std::shared_ptr<Dialog> find_dialog(const void* handle) const;
  std::shared_ptr<UserArea> find_area(const void* handle) const;
  Bitmap* find_bitmap(const void* handle) const;
  Resource* find_resource(const void* handle) const;
  std::shared_ptr<Dialog> shared(Dialog* dlg) const { return find_dialog(dlg); }

  // ---- windows (ui/window.cpp) ----
  bool open_window(const std::shared_ptr<Dialog>& dlg, std::int32_t type, std::int32_t plugin_id,
                   std::int32_t sub_id);
  bool close_window(const std::shared_ptr<Dialog>& dlg, CloseMode mode);
  void release_dialog(const std::shared_ptr<Dialog>& dlg);
  // Whether a user can reach this dialog now (a modal dialog blocks the others).
  bool reachable(const Dialog& dlg) const;

  // ---- user areas (ui/user_area.cpp) ----
  void detach_areas(Window& window);
  void init_area(UserArea& area);
  bool paint_area(UserArea& area);

  // ---- plug-ins (plugins/loader.cpp) ----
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

// ---- the table's sub-tables (abi/*.cpp) ------------------------------------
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
