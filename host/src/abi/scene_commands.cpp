// abi/scene_commands.cpp - the host commands, events and modelling commands
// that act on the scene: each is journaled; the modelling command that
// reverses polygons works on the object in place.
#include <string>

#include "abi/scene.h"
#include "abi/scene_entries.h"

namespace host {
namespace {

using namespace scene_entries;

constexpr int32_t kReverseNormals = TAVISK_MCOMMAND_REVERSENORMALS;

// The same polygon seen from the other side: the first vertex stays, the
// others run backwards (a, b, c, d -> a, d, c, b; a triangle a, b, c -> a, c, b).
Polygon reversed(const Polygon& p) {
  if (p.c == p.d) return {p.a, p.c, p.b, p.b};
  return {p.a, p.d, p.c, p.b};
}

}  // namespace

void scene_call_command(int32_t id, int32_t sub_id) {
  Host* h = Host::current();
  if (h == nullptr) return;
  note(*h, "command", [&] { return "call " + std::to_string(id) + " " + std::to_string(sub_id); });
}

void scene_event_add(int32_t event) {
  Host* h = Host::current();
  if (h == nullptr) return;
  note(*h, "event", [&] { return std::to_string(event); });
}

int32_t scene_modeling_command(int32_t command, TaviskModelingRecord* record) {
  Host* h = Host::current();
  if (h == nullptr || record == nullptr || command != kReverseNormals) return 0;
  Object* op = object_of(*h, record->op);
  if (op == nullptr || !op->is_instance_of(type_id::kPolygon)) return 0;
  for (Polygon& p : op->state.polygons) p = reversed(p);
  // The command's result array, which the SDK frees with the record.
  ObjectArray* result = array_of(*h, record->result);
  if (result == nullptr) {
    result = new_array(*h);
    record->result = to_handle(result);
  }
  result->objects.clear();
  note(*h, "modeling", [&] { return std::to_string(command) + " " + name_of(op); });
  return 1;
}

}  // namespace host
