// libraries.cpp - the host libraries the SDK calls into: tables of entries
// that the host registers under an identifier.  The spline-data library's
// table is an 8-byte head, whose second 32-bit word is the table's size in
// bytes, followed by entries; its mirror entry changes spline data in place.
// A table once found is kept until the host goes; one not found is asked for
// again next time, since a host may register it later.
#include <cstdint>
#include <cstring>

#include "host_access.h"
#include "sdk/scene.h"

namespace sdk {
namespace {

constinit const void* g_spline_library = nullptr;

const unsigned char* SplineLibrary() {
  if (g_spline_library == nullptr) {
    const TaviskCommandTable* commands = detail::Commands();
    if (commands == nullptr) return nullptr;
    g_spline_library = commands->find_library(TAVISK_SPLINE_LIBRARY_ID);
  }
  return static_cast<const unsigned char*>(g_spline_library);
}

// The table's own size word; the table is read bytewise, as the host laid it
// out, without assuming any alignment of its entries.
std::uint32_t TableSize(const unsigned char* table) {
  std::uint32_t size = 0;
  std::memcpy(&size, table + sizeof(std::uint32_t), sizeof size);
  return size;
}

// The entry's function has exactly this type: calling it through any other
// (void* for the argument, say) is undefined behaviour.
using MirrorFunction = void (*)(TaviskCustomData* spline_data);

#if defined(_WIN32)
// A plain function pointer that takes the spline data.
void CallEntry(const unsigned char* entry, TaviskCustomData* data) {
  MirrorFunction function = nullptr;
  std::memcpy(&function, entry, sizeof function);
  if (function != nullptr) function(data);
}
#else
// Itanium C++ ABI pointer to member function: { function address,
// this-adjustment }; a zero address is the null member pointer.
void CallEntry(const unsigned char* entry, TaviskCustomData* data) {
  std::uintptr_t address = 0;
  std::ptrdiff_t adjustment = 0;
  std::memcpy(&address, entry, sizeof address);
  std::memcpy(&adjustment, entry + sizeof address, sizeof adjustment);
  if (address == 0) return;
  const auto function = reinterpret_cast<MirrorFunction>(address);
  function(reinterpret_cast<TaviskCustomData*>(reinterpret_cast<char*>(data) + adjustment));
}
#endif

}  // namespace

void SplineData::Mirror() {
  const unsigned char* table = SplineLibrary();
  if (table == nullptr) return;
  constexpr std::uint32_t kEntryEnd =
      TAVISK_SPLINE_LIBRARY_MIRROR_OFFSET + TAVISK_SPLINE_LIBRARY_ENTRY_SIZE;
  if (TableSize(table) < kEntryEnd) return;
  // The SDK's spline data is the host's custom data handle itself.
  CallEntry(table + TAVISK_SPLINE_LIBRARY_MIRROR_OFFSET, reinterpret_cast<TaviskCustomData*>(this));
}

namespace detail {

void ForgetHostLibraries() { g_spline_library = nullptr; }

}  // namespace detail
}  // namespace sdk
