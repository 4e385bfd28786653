// ui/state.h - what the user-interface part of a host keeps: its dialog
// objects with their windows, the modal dialogs running, and the user areas.
// Handles handed to a plug-in are the addresses of these objects.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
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

// How a window is closed.
enum class CloseMode {
  Ask,     // asks VETO_CLOSE; a veto keeps the window open
  Forced,  // asks VETO_CLOSE, but closes anyway (a modal that must end)
  Silent,  // no callbacks: the dialog object is going away
};

struct UiState {
  std::map<const void*, std::shared_ptr<Dialog>> dialogs;
  std::map<std::int32_t, Dialog*> dialog_by_plugin;
  std::vector<Dialog*> modal_stack;
  std::deque<std::function<void(Host&, Dialog&)>> modal_scripts;
  std::map<const void*, std::shared_ptr<UserArea>> areas;
};

}  // namespace host
