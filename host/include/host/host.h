// host.h - the host: loads plug-in libraries, hands them the host table,
// keeps their registrations, and serves the scene, dialogs, user areas,
// bitmaps, resources, console, message boxes, commands, events and host
// libraries.  One Host is live at a time in a process (the table's C entries
// reach it through Host::current()).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core.h"
#include "host/scene.h"
#include "sdk/host_abi.h"

namespace host {

class Dialog;
class UserArea;
class Bitmap;

// A plug-in module as the host found it.
struct Module {
  std::string path;      // the library file
  std::string identity;  // from g_maxon
  std::vector<std::string> dependencies;
  std::vector<std::string> sources;
};

// A registered command.
struct Command {
  std::int32_t id = 0;
  std::string name;
  std::string help;
  std::int32_t info = 0;
  int icon_width = 0;  // 0 when registered without an icon
  int icon_height = 0;
  double icon_pixel_ratio = 0.0;
  TaviskCommandRecord record{};  // as the SDK handed it over
  std::string module_path;
};

struct LoadResult {
  bool ok = false;
  std::string path;
  std::string error;  // why it was refused, when !ok
};

// A gadget of an open window.
struct Gadget {
  std::int32_t id = 0;
  std::string kind;   // "choice", "checkbox", "text", "color", "button", "userarea", "static", "group"
  std::string label;
  std::int32_t parent = 0;  // the enclosing group's id, 0 at the top
  int width = 0, height = 0;  // requested size (user areas)
  bool enabled = true;
  std::int32_t int_value = 0;  // choice: the chosen entry's identifier
  bool bool_value = false;
  std::string text;
  TaviskVector color{0, 0, 0};
  double brightness = 1.0;
  std::vector<std::pair<std::int32_t, std::string>> entries;  // choice entries
  UserArea* area = nullptr;  // attached user area
};

struct MenuItem {
  std::int32_t id = 0;
  std::string text;
};
struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

// One open window of a dialog.
struct Window {
  std::int32_t type = 0;  // 10 modal, 20 async
  std::int32_t plugin_id = 0;
  std::int32_t description = 0;  // the id of the description loaded, 0 when none
  std::string title;
  std::vector<Gadget> gadgets;
  std::vector<Menu> menus;
  Gadget* gadget(std::int32_t id);
  const Gadget* gadget(std::int32_t id) const;
};

class Host {
 public:
  struct Options {
    bool journal = true;  // keep the journal's entries
  };
  Host();
  explicit Host(Options options);
  ~Host();  // shuts down if that has not happened
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host* current() { return current_; }
  const TaviskHostTable* table() const;

  Journal& journal() { return *journal_; }
  FaultPlan& faults();
  Accounting& accounting();

  // ---- plug-ins ------------------------------------------------------------
  // Loads one library: checks g_maxon, installs the resolver, c4d_main 1 then
  // 2.  A refused plug-in is unloaded and its reason printed on the console.
  LoadResult load_plugin(const std::string& library_path);
  // Every library found in the folders directly below dir ("plugins/NAME/").
  std::vector<LoadResult> load_plugins(const std::string& dir);
  // A plug-in whose code is linked into this program.
  LoadResult attach_plugin(TaviskMainFunction main, TaviskModuleRecord* record,
                           const std::string& library_path);
  // Destroys each registration's object, runs c4d_main 3, unloads.
  void shutdown();
  const std::vector<Module>& modules() const;
  const std::vector<Command>& commands() const;
  const Command* command(std::int32_t id) const;
  bool run_command(std::int32_t id);
  std::int32_t command_state(std::int32_t id);
  // c4d_main action 6 to every loaded plug-in; answers what the first said
  std::intptr_t send_plugin_message(std::int32_t id, void* data);

  // ---- console, message boxes, host commands ---------------------------------
  const std::vector<std::string>& console() const;
  void print(std::string line);

  // ---- scene ---------------------------------------------------------------
  Document& document() { return *document_; }  // the active document
  // Without an active document, documents.active answers NULL.
  void set_active_document_missing(bool missing);
  bool active_document_missing() const;

  // ---- dialogs -------------------------------------------------------------
  // The host dialog object the command with this plug-in id opened, or the
  // most recent one opened with that id; nullptr when none.
  Dialog* dialog(std::int32_t plugin_id) const;
  // The modal dialog now open (innermost), or nullptr.
  Dialog* modal() const;
  Window* window(Dialog* dlg) const;  // nullptr while closed
  bool is_open(Dialog* dlg) const;
  // What a user does in a window: each answers false, changing nothing,
  // when the gadget is missing, disabled (or in a disabled group), of
  // another kind, or in a window that an open modal dialog blocks.
  bool click(Dialog* dlg, std::int32_t gadget);  // a button; a check box turns over
  bool choose(Dialog* dlg, std::int32_t gadget, std::int32_t entry);  // choice, then command
  bool check(Dialog* dlg, std::int32_t gadget, bool on);     // check box, then command
  bool type_text(Dialog* dlg, std::int32_t gadget, std::string_view text);
  bool pick_color(Dialog* dlg, std::int32_t gadget, TaviskVector color, double brightness);
  bool choose_menu(Dialog* dlg, std::int32_t item);  // sends the item's command
  // Asks the dialog whether it may close (VetoClose), then closes it.
  bool request_close(Dialog* dlg);
  // A script that runs inside the next modal open, after the layout is built;
  // when it leaves the dialog open, the host closes the window as a user would.
  void on_next_modal(std::function<void(Host&, Dialog&)> script);
  // The window as text: menus, then each gadget's label, value and state.
  std::string describe(Dialog* dlg) const;

  // ---- user areas ----------------------------------------------------------
  UserArea* user_area(Dialog* dlg, std::int32_t gadget) const;
  // Asks the area to draw itself (the whole region); answers false when the
  // gadget has no area.
  bool paint(Dialog* dlg, std::int32_t gadget);
  // The area's pixels, RGB, 8 bits a channel, row by row.
  struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
  };
  Pixels pixels(Dialog* dlg, std::int32_t gadget) const;
  // Writes pixels as PNG (".png") or TIFF (otherwise); false on failure.
  static bool write_image(const Pixels& px, const std::string& path, std::string* error);
  // The same image file, in the format that `name` chooses, into a stream.
  static bool write_image(const Pixels& px, const std::string& name, std::ostream& out,
                          std::string* error);
  // Reads a TIFF the way bitmaps.load does.
  static bool read_tiff(const std::string& path, Pixels& px, std::string* error);

  // The host's internals, for the table's entries in host/src.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  // What the table's entries ask for on every call, within reach of inline
  // accessors: a mirror run makes millions of such calls.
  static inline Host* current_ = nullptr;
  Journal* journal_ = nullptr;
  Document* document_ = nullptr;
};

}  // namespace host
