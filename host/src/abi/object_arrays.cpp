// abi/object_arrays.cpp - the object-array sub-table: lists of objects that
// the host fills (the selection, a modelling command's results).


#include "abi/scene.h"
#include "abi/scene_entries.h"

namespace host {
namespace {

using namespace scene_entries;

TaviskObjectArray* array_allocate() {
  Host* h = Host::current();
  // The fault is asked before new_array runs, so a simulated failure leaves no array registered or
  // counted.
  if (h == nullptr || h->faults().should_fail(Fault::ObjectArrayAllocate)) return nullptr;
  return to_handle(new_array(*h));
}

void array_release(TaviskObjectArray* a) {
  Host* h = Host::current();
  // A null handle returns silently, while an unknown one, such as an array released twice, is
  // reported by array_of and never reaches the accounting.
  if (h == nullptr || array_of(*h, a) == nullptr) return;
  h->accounting().release("objectarray", a);
  // Erasing the entry destroys the array but not the objects it lists, since it holds plain
  // pointers to them.
  handles(*h).arrays.erase(a);
}

int32_t array_count(const TaviskObjectArray* a) {
  Host* h = Host::current();
  const ObjectArray* array = h != nullptr ? array_of(*h, a) : nullptr;
  return array != nullptr ? clamp_count(array->objects.size()) : 0;
}

TaviskObject* array_get(const TaviskObjectArray* a, int32_t index) {
  Host* h = Host::current();
  const ObjectArray* array = h != nullptr ? array_of(*h, a) : nullptr;
  // The sign is tested before the cast, because -1 as size_t would be a huge number. With three
  // objects, indexes 0 to 2 are answered.
  if (array == nullptr || index < 0 || static_cast<std::size_t>(index) >= array->objects.size())
    return nullptr;
  return to_handle(array->objects[static_cast<std::size_t>(index)]);
}

const TaviskObjectArrayTable kObjectArrays = {sizeof(TaviskObjectArrayTable), array_allocate,
                                              array_release, array_count, array_get};

}  // namespace

const TaviskObjectArrayTable* object_array_table() { return &kObjectArrays; }

}  // namespace host
