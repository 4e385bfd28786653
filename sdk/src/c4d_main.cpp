// c4d_main.cpp - the plug-in library's exported entry and its yield
// delegate.  c4d_main turns the host's action codes into the plug-in's start,
// message and end functions.  Initialisations and ends are counted: only the
// first action 1 keeps the host, and only the action 3 that brings the count
// back to zero ends the plug-in and releases what the SDK keeps.  Without a
// successful initialisation no action reaches the plug-in, so its code never
// runs without a host table.
#include <cstdint>
#include <cstring>

#include "host_access.h"
#include "sdk/module.h"
#include "sdk/plugin.h"

namespace {

constexpr std::intptr_t kOk = TAVISK_MAIN_OK;
constexpr std::intptr_t kFailed = TAVISK_MAIN_FAILED;
constexpr std::intptr_t kRefused = TAVISK_MAIN_REFUSED;

constinit std::int32_t g_initialisations = 0;

// A host table this SDK can work with, and a library path to keep.  The
// table's size word must cover every field this SDK reads, so that an older,
// shorter table is refused rather than read past its end.
bool Acceptable(const TaviskHostTable* table, const char* library_path) {
  if (table == nullptr || library_path == nullptr || library_path[0] == '\0') return false;
  if (table->api_version < TAVISK_HOST_API_MINIMUM) return false;
  return table->size >= sizeof(TaviskHostTable);
}

std::intptr_t Initialise(void* p1, void* p3) {
  const auto* table = static_cast<const TaviskHostTable*>(p1);
  const auto* library_path = static_cast<const char*>(p3);
  if (!Acceptable(table, library_path)) return kRefused;
  if (g_initialisations > 0) {
    ++g_initialisations;
    return kOk;
  }
  sdk::detail::ForgetHostLibraries();
  if (!sdk::detail::KeepHost(table, std::string_view(library_path, std::strlen(library_path)))) {
    return kRefused;
  }
  g_initialisations = 1;
  return kOk;
}

std::intptr_t Start() {
  if (g_initialisations == 0) return 0;
  return PluginStart() ? kOk : 0;
}

std::intptr_t End() {
  if (g_initialisations == 0) return kOk;
  if (--g_initialisations > 0) return kOk;
  PluginEnd();
  sdk::detail::ForgetHostLibraries();
  sdk::detail::ReleaseHost();
  return kOk;
}

std::intptr_t Message(void* p1, void* p2) {
  if (g_initialisations == 0) return kFailed;
  const auto low_bits = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p1));
  return PluginMessage(static_cast<std::int32_t>(low_bits), p2) ? kOk : kFailed;
}

void NoYield(void* /*user*/) {}

}  // namespace

extern "C" {

TAVISK_SDK_EXPORT constinit TaviskCpuYieldDelegate g_CpuYieldDelegate{&NoYield, nullptr};

TAVISK_SDK_EXPORT intptr_t c4d_main(int32_t action, void* p1, void* p2, void* p3) {
  switch (action) {
    case TAVISK_MAIN_INITIALISE: return Initialise(p1, p3);
    case TAVISK_MAIN_START: return Start();
    case TAVISK_MAIN_END: return End();
    case TAVISK_MAIN_QUERY_VERSION: return TAVISK_MAIN_ENTRY_VERSION;
    case TAVISK_MAIN_MESSAGE: return Message(p1, p2);
    default: return kFailed;
  }
}

}  // extern "C"
