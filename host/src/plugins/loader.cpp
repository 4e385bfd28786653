// plugins/loader.cpp - plug-in modules: finding their exports, checking the module
// record, the start (c4d_main 1 and 2), refusals, and the shutdown that
// destroys registrations, ends every module and unloads it.  No call goes
// into a library after it was unloaded.
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <thread>

#include "host_impl.h"
#include "plugins/platform_library.h"

namespace host {
namespace {

// Turns plug-in libraries into running modules and takes them down again. load_plugins walks the
// sub-folders of a directory and hands the libraries it finds to load_plugin, which opens one and
// looks up its exports; start_module then checks the record, refuses duplicates and calls the
// module's main function to initialise and to start. attach_plugin enters at start_module with a
// main function and a record already in memory, so it has no library to close. A started module is
// kept as one entry in modules and one in bindings, and shutdown goes through bindings backwards
// before it clears both.
constexpr std::array<std::string_view, 3> kSuffixes{".so", ".xdl64", ".xlib"};
constexpr std::string_view kIdentitySuffix = ".tavisk";
// A longer list than this is taken for garbage rather than read.
constexpr int32_t kMaxListLength = 4096;

// This host offers no service by name: everything passes through the table.
void* resolve(const char*) { return nullptr; }

void cpu_yield(void*) { std::this_thread::yield(); }

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Why the module record cannot be used, or empty when it can.
std::string check_record(const TaviskModuleRecord& r) {
  // The checks run from the outside in, and each pointer is tested before the next check reads
  // through it. The text returned becomes the reason in the refusal.
  if (r.version[0] != TAVISK_MODULE_VERSION || r.version[1] != TAVISK_MODULE_VERSION)
    return "g_maxon has version " + std::to_string(r.version[0]) + "/" +
           std::to_string(r.version[1]) + ", not " + std::to_string(TAVISK_MODULE_VERSION);
  const TaviskModuleInfo* m = r.module;
  if (m == nullptr) return "g_maxon has no registration list";
  if (m->identity == nullptr || *m->identity == '\0') return "the module has no identity";
  if (!ends_with(m->identity, kIdentitySuffix))
    return std::string("the module identity ") + m->identity + " does not end in .tavisk";
  // A count of 0 passes with a null list, since nothing is then read from it; a positive count
  // needs a list, and each entry is tested in turn.
  if (m->dependency_count < 0 || m->dependency_count > kMaxListLength ||
      (m->dependency_count > 0 && m->dependencies == nullptr))
    return "the module's dependency list is malformed";
  for (int32_t i = 0; i < m->dependency_count; ++i)
    if (m->dependencies[i] == nullptr) return "the module's dependency list is malformed";
  if (m->source_count < 0 || m->source_count > kMaxListLength ||
      (m->source_count > 0 && m->sources == nullptr))
    return "the module's source records are malformed";
  for (int32_t i = 0; i < m->source_count; ++i)
    if (m->sources[i].file == nullptr) return "the module's source records are malformed";
  return {};
}

// Reads the lists without testing them, so the record must have passed check_record first.
Module module_of(const std::string& path, const TaviskModuleInfo& m) {
  Module out;
  out.path = path;
  out.identity = m.identity;
  for (int32_t i = 0; i < m.dependency_count; ++i) out.dependencies.emplace_back(m.dependencies[i]);
  for (int32_t i = 0; i < m.source_count; ++i) out.sources.emplace_back(m.sources[i].file);
  return out;
}

template <typename T>
T symbol(void* library, const char* name) {
  // Serves functions and data alike: the bits of the address are copied, because a cast from void*
  // to a function pointer is not something every compiler has to accept. The assertion keeps the
  // two sizes equal.
  void* address = find_symbol(library, name);
  T out{};
  static_assert(sizeof out == sizeof address);
  std::memcpy(&out, &address, sizeof out);
  return out;
}

void unload(const Binding& binding) {
  // An attached plug-in has a null library, so there is nothing to close for it.
  if (binding.library != nullptr) close_library(binding.library);
}

}  // namespace

LoadResult refuse(Host::Impl& h, const std::string& path, const std::string& why) {
  h.print("Plug-in " + path + " refused: " + why);
  return {false, path, why};
}

LoadResult Host::Impl::start_module(std::unique_ptr<Binding> binding,
                                    TaviskCpuYieldDelegate* yield) {
  // A copy, because the binding is moved away at the end while the result still needs the path.
  const std::string path = binding->path;
  TaviskModuleRecord* record = binding->record;
  if (std::string why = check_record(*record); !why.empty()) {
    unload(*binding);
    return refuse(*this, path, why);
  }
  // The record catches what the path misses: the same library reached through a link has another
  // path, but the loader hands out the same address for its g_maxon. Closing here gives back only
  // the reference this attempt took, so the copy already running stays loaded.
  for (const auto& b : plugins.bindings)
    if (b->record == record || b->path == path) {
      unload(*binding);
      return refuse(*this, path, "already loaded");
    }
  record->resolver = resolve;
  // Null for an attached plug-in, which is started without this export. cpu_yield ignores its
  // argument, so user stays null.
  if (yield != nullptr) {
    yield->yield = cpu_yield;
    yield->user = nullptr;
  }
  Module info = module_of(path, *record->module);
  const TaviskMainFunction main = binding->main;
  // Set for the two main calls below and cleared on each way out, whether the start succeeds or
  // fails.
  plugins.loading = path;
  // The path pointer goes into the Binding's own string. The Binding stays at its heap address
  // when the unique_ptr moves into the list, so the pointer outlasts this function, which one into
  // the local path would not.
  const std::intptr_t init =
      main(TAVISK_MAIN_INITIALISE, const_cast<TaviskHostTable*>(host_table()), nullptr,
           const_cast<char*>(binding->path.c_str()));
  if (init != TAVISK_MAIN_OK) {
    plugins.loading.clear();
    // Dialogs and areas made during the call hold dispatch pointers into the library, so they are
    // cut off before it is closed.
    drop_callbacks(path, false);
    unload(*binding);
    return refuse(*this, path, "initialisation answered " + std::to_string(init));
  }
  const std::intptr_t start = main(TAVISK_MAIN_START, nullptr, nullptr, nullptr);
  plugins.loading.clear();
  if (start != TAVISK_MAIN_OK) {
    // Whatever it registered before failing still runs its code: end it all
    // while the library is there.
    destroy_registrations(path, false);
    main(TAVISK_MAIN_END, nullptr, nullptr, nullptr);
    drop_callbacks(path, false);
    unload(*binding);
    return refuse(*this, path, "start answered " + std::to_string(start));
  }
  // Both lists grow together and only after a complete start, which keeps them parallel.
  plugins.modules.push_back(std::move(info));
  plugins.bindings.push_back(std::move(binding));
  return {true, path, {}};
}

void Host::Impl::destroy_registrations(const std::string& module_path, bool all) {
  std::vector<Command> doomed;
  // Commands that were refused but whose object the host took need destroying as well, so both
  // lists are searched. With all set, module_path is ignored.
  for (std::vector<Command>* list : {&plugins.commands, &plugins.refused}) {
    const auto keep = std::stable_partition(list->begin(), list->end(), [&](const Command& c) {
      return !all && c.module_path != module_path;
    });
    // The doomed commands leave the lists before any destroy entry runs, so plug-in code called
    // below finds them already gone and cannot disturb this loop by changing the lists.
    std::move(keep, list->end(), std::back_inserter(doomed));
    list->erase(keep, list->end());
  }
  for (const Command& c : doomed) {
    journal.add("destroy", "command " + std::to_string(c.id));
    if (c.record.entries.destroy != nullptr) c.record.entries.destroy(c.record.object);
  }
}

void Host::Impl::drop_callbacks(const std::string& module_path, bool all) {
  for (auto& [handle, dlg] : ui.dialogs) {
    if (!all && dlg->module != module_path) continue;
    // The window is closed first, while the dispatch pointer is still in place; after that the
    // pointer is cleared.
    if (dlg->window) close_window(dlg, CloseMode::Silent);
    dlg->callbacks.dispatch = nullptr;
  }
  for (auto& [handle, area] : ui.areas)
    if (all || area->module == module_path) area->callbacks.dispatch = nullptr;
}

LoadResult Host::load_plugin(const std::string& library_path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(library_path, ec);
  // Makes the path absolute and folds away "." and "..", so a/../b.so and b.so compare equal in
  // the duplicate check. If that fails, the path is used as given.
  const std::string path = ec ? library_path : absolute.lexically_normal().string();
  auto binding = std::make_unique<Binding>();
  binding->path = path;
  std::string error;
  binding->library = open_library(path, error);
  if (binding->library == nullptr) return refuse(*impl_, path, "cannot be loaded: " + error);
  binding->main = symbol<TaviskMainFunction>(binding->library, "c4d_main");
  binding->record = symbol<TaviskModuleRecord*>(binding->library, "g_maxon");
  auto* yield = symbol<TaviskCpuYieldDelegate*>(binding->library, "g_CpuYieldDelegate");
  // Names the first export that is absent, in the order main, record, yield; null means all three
  // were found.
  const char* missing = binding->main == nullptr     ? "c4d_main"
                        : binding->record == nullptr ? "g_maxon"
                        : yield == nullptr           ? "g_CpuYieldDelegate"
                                                     : nullptr;
  if (missing != nullptr) {
    unload(*binding);
    return refuse(*impl_, path, std::string("no ") + missing);
  }
  return impl_->start_module(std::move(binding), yield);
}

LoadResult Host::attach_plugin(TaviskMainFunction main, TaviskModuleRecord* record,
                               const std::string& library_path) {
  if (main == nullptr) return refuse(*impl_, library_path, "no c4d_main");
  if (record == nullptr) return refuse(*impl_, library_path, "no g_maxon");
  auto binding = std::make_unique<Binding>();
  binding->path = library_path;
  binding->main = main;
  binding->record = record;
  return impl_->start_module(std::move(binding), nullptr);
}

std::vector<LoadResult> Host::load_plugins(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<LoadResult> results;
  // A folder or entry that cannot be looked at is named with the system's
  // reason, on the console and among the results; one that is not there (a
  // link to nothing) is simply no plug-in.
  const auto unreadable = [&](const fs::path& path, const std::error_code& why) {
    if (why == std::errc::no_such_file_or_directory) return;
    impl_->print("Plug-in folder " + path.string() + " cannot be read: " + why.message());
    results.push_back({false, path.string(), "cannot be read: " + why.message()});
  };
  std::error_code ec;
  std::vector<fs::path> folders;
  std::error_code entry_ec;
  // Only sub-folders are collected; a library lying directly in dir is passed over.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(entry_ec))
      folders.push_back(it->path());
    else if (entry_ec)
      unreadable(it->path(), entry_ec);
  }
  // An error on the top folder ends the search, even if some sub-folders had been listed by then.
  if (ec) {
    impl_->print("Plug-in folder " + dir + " cannot be read: " + ec.message());
    return results;
  }
  // Directory order is unspecified, so folders and then the libraries in each are sorted to give
  // the same load order on each run.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    std::vector<fs::path> libraries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const bool library = std::any_of(kSuffixes.begin(), kSuffixes.end(),
                                       [&](std::string_view s) { return ends_with(name, s); });
      if (library && it->is_regular_file(entry_ec)) libraries.push_back(it->path());
    }
    // Libraries listed before the error are still loaded.
    if (ec) unreadable(folder, ec);
    std::sort(libraries.begin(), libraries.end());
    for (const fs::path& library : libraries) results.push_back(load_plugin(library.string()));
  }
  return results;
}

// A shutdown asked for from inside a plug-in's call (a modal run) would
// unload the code it returns to; it waits for the host's own end.
void Host::shutdown() {
  Impl& h = *impl_;
  if (!h.ui.modal_stack.empty()) return;
  // Order matters: destroy entries run while the modules are still active, then each module is
  // told to end, newest first, then callbacks are dropped. Libraries are closed in a separate
  // pass, so none is gone while another module is still ending.
  h.destroy_registrations({}, true);
  for (auto it = h.plugins.bindings.rbegin(); it != h.plugins.bindings.rend(); ++it)
    (*it)->main(TAVISK_MAIN_END, nullptr, nullptr, nullptr);
  h.drop_callbacks({}, true);
  for (auto it = h.plugins.bindings.rbegin(); it != h.plugins.bindings.rend(); ++it) unload(**it);
  h.plugins.bindings.clear();
  h.plugins.modules.clear();
}

const std::vector<Module>& Host::modules() const { return impl_->plugins.modules; }
const std::vector<Command>& Host::commands() const { return impl_->plugins.commands; }

// Gives the first command with that id, or null. The pointer leads into the command list, so it
// holds only until the list changes.
const Command* Host::command(std::int32_t id) const {
  for (const Command& c : impl_->plugins.commands)
    if (c.id == id) return &c;
  return nullptr;
}

}  // namespace host
