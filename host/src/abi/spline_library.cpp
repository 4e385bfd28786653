// abi/spline_library.cpp - the spline-data library, the one host library this
// host has: a table of entries whose mirror entry negates each knot of spline
// data in place.  A fault can make it missing, too short or with an empty
// entry.
#include <cstddef>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "abi/scene.h"
#include "abi/scene_entries.h"

namespace host {
namespace {

using namespace scene_entries;

// The spline data behind a custom-data handle, when it is one held by a live
// container.
SplineData* spline_of(Host& h, const TaviskCustomData* data) {
  for (auto& [handle, bc] : handles(h).containers)
    for (auto& [id, value] : bc->values)
      if (auto* spline = std::get_if<SplineData>(&value);
          spline != nullptr && reinterpret_cast<const void*>(spline) == data)
        return spline;
  return nullptr;
}

// The library's mirror entry: each knot's value negated, in place.  Under the
// Itanium C++ ABI the entry is called as a member function, whose address
// must be even (an odd one would mean a virtual function).
#if defined(__GNUC__)
__attribute__((aligned(16)))
#endif
void mirror_spline(TaviskCustomData* data) {
  Host* h = Host::current();
  if (h == nullptr) return;
  SplineData* spline = spline_of(*h, data);
  if (spline == nullptr) {
    if (data != nullptr) report_misuse(h->journal(), h->accounting(), "spline_library.mirror",
                                       "spline data", data);
    return;
  }
  for (SplineKnot& knot : spline->knots) knot.value = -knot.value;
  note(*h, "spline", [&] { return "mirror " + std::to_string(spline->knots.size()); });
}

enum class LibraryShape { Whole, Short, EmptyEntry };

constexpr std::size_t kMirrorOffset = TAVISK_SPLINE_LIBRARY_MIRROR_OFFSET;
constexpr std::size_t kEntrySize = TAVISK_SPLINE_LIBRARY_ENTRY_SIZE;

// A table as bytes: the head { library id, size in bytes }, then entries, all
// empty but the mirror entry.  The short table really ends before the mirror
// entry, so that reading it would be caught.
std::vector<unsigned char> build_library(LibraryShape shape) {
  const std::size_t size =
      shape == LibraryShape::Short ? kMirrorOffset - kEntrySize : kMirrorOffset + kEntrySize;
  std::vector<unsigned char> table(size, 0);
  const uint32_t head[2] = {TAVISK_SPLINE_LIBRARY_ID, static_cast<uint32_t>(size)};
  std::memcpy(table.data(), head, sizeof head);
  if (shape == LibraryShape::Whole) {
    void (*entry)(TaviskCustomData*) = mirror_spline;
    // { function address, this-adjustment 0 } under Itanium; the address alone on Windows.
    static_assert(sizeof entry <= kEntrySize);
    std::memcpy(table.data() + kMirrorOffset, &entry, sizeof entry);
  }
  return table;
}

// Built once and never freed: a plug-in may remember the table it found.
const unsigned char* library_table(LibraryShape shape) {
  static const std::vector<unsigned char> tables[] = {build_library(LibraryShape::Whole),
                                                      build_library(LibraryShape::Short),
                                                      build_library(LibraryShape::EmptyEntry)};
  return tables[static_cast<int>(shape)].data();
}

const void* spline_library(Host& h) {
  const FaultPlan& faults = h.faults();
  if (faults.active(Fault::SplineLibraryMissing)) return nullptr;
  if (faults.active(Fault::SplineLibraryShort)) return library_table(LibraryShape::Short);
  if (faults.active(Fault::SplineLibraryEmptyEntry)) return library_table(LibraryShape::EmptyEntry);
  return library_table(LibraryShape::Whole);
}

}  // namespace

const void* scene_find_library(int32_t id) {
  Host* h = Host::current();
  if (h == nullptr) return nullptr;
  const void* table = id == TAVISK_SPLINE_LIBRARY_ID ? spline_library(*h) : nullptr;
  note(*h, "library", [&] { return std::to_string(id) + (table != nullptr ? " found" : " missing"); });
  return table;
}

}  // namespace host
