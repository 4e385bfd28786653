// host_fake_plugin.h - a tiny in-test "plug-in" for the host's own tests: a
// dialog and a user area that speak the host table directly and write down
// every message they get, and a plug-in folder made in a temporary place
// with the dialog descriptions a test needs.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/host.h"

namespace host_test {

inline const TaviskHostTable& table() { return *host::Host::current()->table(); }

inline std::string text_sink_result(const std::function<int32_t(TaviskTextSink)>& call,
                                    bool* ok = nullptr) {
  std::string out;
  TaviskTextSink sink{&out, [](void* user, const char* text, size_t n) -> int32_t {
                        static_cast<std::string*>(user)->assign(text, n);
                        return 1;
                      }};
  const bool answered = call(sink) != 0;
  if (ok != nullptr) *ok = answered;
  return out;
}

// A test-case name made of a description ("no id" -> "no_id").
inline std::string case_name(const char* what) {
  std::string out;
  for (const char* c = what; *c != '\0'; ++c)
    out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return out;
}

// A folder that is gone when the object is.
class TempFolder {
 public:
  TempFolder() {
    static int serial = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? info->name() : "x";
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised tests are named "Case/0"
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("tavisk_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Writes text to a file below the folder, making its directories.
  std::string write(const std::string& relative, const std::string& text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  void description(std::int32_t id, const std::string& json) const {
    write("res/dialogs/" + std::to_string(id) + ".json", json);
  }

 private:
  std::filesystem::path path_;
};

// A dialog of the in-test plug-in.  Its log names each message:
// "layout", "values", "command <id>", "veto", "destroyed".
class FakeDialog {
 public:
  FakeDialog() {
    static const TaviskDialogCallbacks callbacks{dispatch};
    handle = table().dialogs->create(&callbacks, this);
  }
  ~FakeDialog() {
    if (handle != nullptr) table().dialogs->release(handle);
  }
  FakeDialog(const FakeDialog&) = delete;
  FakeDialog& operator=(const FakeDialog&) = delete;

  host::Dialog* host_dialog() const { return reinterpret_cast<host::Dialog*>(handle); }
  bool open(std::int32_t type, std::int32_t plugin_id = 4242) {
    return table().dialogs->open(handle, type, plugin_id, -1, -1, 0, 0, 0, 0) != 0;
  }
  // Loads description id from folder (what a layout usually does).
  bool load(const TempFolder& folder, std::int32_t id) {
    const std::string path = folder.str();
    TaviskResource* res = table().resources->create(path.data(), path.size(), 1);
    const bool ok = table().dialogs->load_description(handle, res, id, 0) != 0;
    table().resources->release(res);
    return ok;
  }

  TaviskDialog* handle = nullptr;
  std::vector<std::string> log;
  bool veto = false;
  bool layout_answer = true;
  std::function<void(FakeDialog&)> on_layout;
  std::function<void(FakeDialog&, std::int32_t)> on_command;
  std::function<void(FakeDialog&)> on_destroyed;

 private:
  static int32_t dispatch(void* user, int32_t kind, int32_t id, int32_t) {
    auto& self = *static_cast<FakeDialog*>(user);
    switch (kind) {
      case TAVISK_DLGMSG_BUILD_LAYOUT:
        self.log.push_back("layout");
        if (self.on_layout) self.on_layout(self);
        return self.layout_answer ? 1 : 0;
      case TAVISK_DLGMSG_LOAD_VALUES:
        self.log.push_back("values");
        return 1;
      case TAVISK_DLGMSG_COMMAND:
        self.log.push_back("command " + std::to_string(id));
        if (self.on_command) self.on_command(self, id);
        return 1;
      case TAVISK_DLGMSG_VETO_CLOSE:
        self.log.push_back("veto");
        return self.veto ? 1 : 0;
      case TAVISK_DLGMSG_DESTROYED:
        self.log.push_back("destroyed");
        if (self.on_destroyed) self.on_destroyed(self);
        return 1;
      default:
        self.log.push_back("message " + std::to_string(kind));
        return 0;
    }
  }
};

// A user area of the in-test plug-in: logs "init" and "paint x1 y1 x2 y2";
// on_paint draws.
class FakeArea {
 public:
  ~FakeArea() { release(); }
  FakeArea() = default;
  FakeArea(const FakeArea&) = delete;
  FakeArea& operator=(const FakeArea&) = delete;

  bool attach(FakeDialog& dlg, std::int32_t gadget) {
    static const TaviskUserAreaCallbacks callbacks{dispatch};
    release();
    handle = table().dialogs->attach_user_area(dlg.handle, gadget, &callbacks, this, 0);
    return handle != nullptr;
  }
  void release() {
    if (handle != nullptr) table().user_areas->release(handle);
    handle = nullptr;
  }

  TaviskUserArea* handle = nullptr;
  std::vector<std::string> log;
  std::function<void(FakeArea&)> on_paint;

 private:
  static int32_t dispatch(void* user, int32_t kind, TaviskUserAreaMessage* msg) {
    auto& self = *static_cast<FakeArea*>(user);
    if (kind == TAVISK_UAMSG_INIT) self.log.push_back("init");
    if (kind == TAVISK_UAMSG_PAINT) {
      self.log.push_back("paint " + std::to_string(msg->x1) + " " + std::to_string(msg->y1) +
                         " " + std::to_string(msg->x2) + " " + std::to_string(msg->y2));
      if (self.on_paint) self.on_paint(self);
    }
    return 1;
  }
};

}  // namespace host_test
