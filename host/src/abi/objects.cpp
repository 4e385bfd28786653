// abi/objects.cpp - the object sub-table: an object's type, name, matrix,
// links in the tree, parameters, tag data, display colour, cloning and
// messages.  Each entry checks its object handle first.
#include <cstddef>
#include <string>
#include <string_view>

#include "abi/scene.h"
#include "abi/scene_entries.h"

namespace host {
namespace {

using namespace scene_entries;

// Type 0 is the answer for a bad handle. Like the other entries, this one calls target() directly,
// because target's default argument records the calling function's name: misuse here is reported
// as "objects.get_type", made by swapping the obj_ prefix for the table's name. A wrapper in
// between would put its own name in the report.
int32_t obj_get_type(TaviskObject* o) {
  const Target t = target(o);
  return t ? t.op->state.type : 0;
}

int32_t obj_is_instance_of(TaviskObject* o, int32_t type) {
  const Target t = target(o);
  return t && t.op->is_instance_of(type) ? 1 : 0;
}

uint32_t obj_get_info(TaviskObject* o) {
  const Target t = target(o);
  return t ? t.op->info() : 0;
}

// The answer is 1 only when the handle is live and write_text also succeeds, so a 0 does not tell
// the two failures apart.
int32_t obj_get_name(TaviskObject* o, TaviskTextSink sink) {
  const Target t = target(o);
  return t && write_text(sink, name_of(t.op)) ? 1 : 0;
}

int32_t obj_set_name(TaviskObject* o, const char* text, size_t length) {
  const Target t = target(o);
  if (!t) return 0;
  std::string name = text_of(text, length);
  // The note has to come before the move: its text needs both the old name, still in the object,
  // and the new one, still in the local string.
  note(*t.host, "set", [&] { return "name " + name_of(t.op) + " -> " + name; });
  t.op->state.name = std::move(name);
  return 1;
}

// An object read, for the read log (core.h).
void note_read(Host& h, std::string_view what, const Object* op) {
  // The text is built only when reads are being logged. Unlike note(), a read that is not logged
  // leaves no tally either.
  if (h.journal().reads()) h.journal().add("read", std::string(what) + " " + name_of(op));
}

int32_t obj_get_matrix(TaviskObject* o, TaviskMatrix* out) {
  const Target t = target(o);
  if (!t || out == nullptr) return 0;
  note_read(*t.host, "matrix", t.op);
  *out = t.op->state.ml;
  return 1;
}

// Replaces the whole matrix, its offset included, whereas obj_set_position changes the offset
// alone and leaves the rest as it was.
int32_t obj_set_matrix(TaviskObject* o, const TaviskMatrix* m) {
  const Target t = target(o);
  if (!t || m == nullptr) return 0;
  t.op->state.ml = *m;
  note(*t.host, "set", [&] { return "matrix " + name_of(t.op); });
  return 1;
}

int32_t obj_get_position(TaviskObject* o, TaviskVector* out) {
  const Target t = target(o);
  if (!t || out == nullptr) return 0;
  note_read(*t.host, "position", t.op);
  *out = t.op->state.ml.off;
  return 1;
}

int32_t obj_set_position(TaviskObject* o, const TaviskVector* v) {
  const Target t = target(o);
  if (!t || v == nullptr) return 0;
  t.op->state.ml.off = *v;
  note(*t.host, "set", [&] { return "position " + name_of(t.op); });
  return 1;
}

// A null from up() becomes a null handle, so the caller cannot tell a missing link from a bad
// handle by the result. The three entries below answer in the same way.
TaviskObject* obj_get_up(TaviskObject* o) {
  const Target t = target(o);
  return t ? to_handle(t.op->up()) : nullptr;
}
TaviskObject* obj_get_down(TaviskObject* o) {
  const Target t = target(o);
  return t ? to_handle(t.op->down()) : nullptr;
}
TaviskObject* obj_get_next(TaviskObject* o) {
  const Target t = target(o);
  return t ? to_handle(t.op->next()) : nullptr;
}
TaviskObject* obj_get_pred(TaviskObject* o) {
  const Target t = target(o);
  return t ? to_handle(t.op->pred()) : nullptr;
}

// Hands out a new container filled from the object's parameters, not the parameters themselves, so
// values set in it reach the object only through obj_set_data. new_container registers and counts
// it as a live handle.
TaviskContainer* obj_get_data(TaviskObject* o) {
  const Target t = target(o);
  // The handle is checked first, so a bad one does not consult the fault plan.
  if (!t || t.host->faults().should_fail(Fault::ContainerCreate)) return nullptr;
  note_read(*t.host, "data", t.op);
  return to_handle(new_container(*t.host, t.op->state.params));
}

int32_t obj_set_data(TaviskObject* o, const TaviskContainer* b, int32_t add) {
  const Target t = target(o);
  if (!t) return 0;
  const Container* bc = container_of(*t.host, b);
  if (bc == nullptr) return 0;
  Container& params = t.op->state.params;
  // Zero replaces all parameters; any other value merges. With ids 1 and 2 on the object and 2 and
  // 3 in the container, replacing leaves 2 and 3, while merging leaves 1, 2 and 3, with the
  // container's value for 2.
  if (add == 0) {
    params = *bc;
  } else {
    for (const auto& [id, value] : bc->values) params.values.insert_or_assign(id, value);
  }
  note(*t.host, "set", [&] { return "data " + name_of(t.op); });
  return 1;
}

// An unknown tag type answers 0, the same as a known one without entries.
int32_t obj_tag_data_count(TaviskObject* o, int32_t tag_type) {
  const Target t = target(o);
  if (!t) return 0;
  const ObjectState& s = t.op->state;
  switch (tag_type) {
    case TAVISK_TAG_POINTS: return clamp_count(s.points.size());
    case TAVISK_TAG_TANGENTS: return clamp_count(s.tangents.size());
    case TAVISK_TAG_POLYGONS: return clamp_count(s.polygons.size());
    default: return 0;
  }
}

// The first entry of the object's only tag of that type, in the layout the
// table promises: points as TaviskVector, tangents as two, polygons as four
// int32.
void* tag_data(ObjectState& s, int32_t tag_type) {
  // The caller gets the raw vector storage and steps through it by the promised layout, so an
  // extra member or padding in either struct would shift every entry after the first. These checks
  // stop the build instead.
  static_assert(sizeof(Tangent) == 2 * sizeof(TaviskVector));
  static_assert(sizeof(Polygon) == 4 * sizeof(int32_t));
  switch (tag_type) {
    // data() of an empty vector may be non-null, so emptiness is tested to make null mean that
    // there is nothing to write to.
    case TAVISK_TAG_POINTS: return s.points.empty() ? nullptr : s.points.data();
    case TAVISK_TAG_TANGENTS: return s.tangents.empty() ? nullptr : s.tangents.data();
    case TAVISK_TAG_POLYGONS: return s.polygons.empty() ? nullptr : s.polygons.data();
    default: return nullptr;
  }
}

// Index 0 is the sole one accepted, as an object has one tag of each type. The pointer leads into
// the object's own vector: writes change the object directly, and anything that makes the vector
// reallocate leaves the pointer dangling.
void* obj_tag_data_writable(TaviskObject* o, int32_t tag_type, int32_t index) {
  const Target t = target(o);
  if (!t || index != 0) return nullptr;
  void* data = tag_data(t.op->state, tag_type);
  // Writes through the pointer cannot be seen later, so handing it out is what gets journaled.
  if (data != nullptr)
    note(*t.host, "tagdata", [&] { return name_of(t.op) + " " + std::to_string(tag_type); });
  return data;
}

int32_t obj_set_color_properties(TaviskObject* o, const TaviskColorProperties* props) {
  const Target t = target(o);
  if (!t || props == nullptr) return 0;
  t.op->state.color = *props;
  note(*t.host, "set", [&] {
    return "color " + name_of(t.op) + " " + std::to_string(props->use_color) + " " +
           number(props->color.x) + " " + number(props->color.y) + " " + number(props->color.z) +
           " " + std::to_string(props->xray);
  });
  return 1;
}

int32_t obj_get_color_properties(TaviskObject* o, TaviskColorProperties* out) {
  const Target t = target(o);
  if (!t || out == nullptr) return 0;
  *out = t.op->state.color;
  return 1;
}

TaviskObject* obj_clone(TaviskObject* o, int32_t copy_flags, TaviskLinkTranslator* trans) {
  const Target t = target(o);
  if (!t) return nullptr;
  // A null translator is accepted, but a non-null one must be live, or the call ends before
  // anything is cloned.
  if (trans != nullptr && translator_of(*t.host, trans) == nullptr) return nullptr;
  if (t.host->faults().should_fail(Fault::Clone)) return nullptr;
  // The flag is a negative one: children are copied unless its bit is set.
  const bool with_children = (copy_flags & TAVISK_COPY_NO_HIERARCHY) == 0;
  Object* clone = t.host->document().clone(*t.op, with_children);
  // Counted until a document takes it, so that a clone nobody inserts shows.
  t.host->accounting().acquire("object", clone, name_of(clone));
  note(*t.host, "clone", [&] { return name_of(t.op) + " " + std::to_string(copy_flags); });
  return to_handle(clone);
}

// Delivers nothing to the object; the message is only noted, and 1 means that the handle was live.
int32_t obj_message(TaviskObject* o, int32_t id, void* data) {
  const Target t = target(o);
  if (!t) return 0;
  note(*t.host, "message", [&] {
    std::string text = std::to_string(id) + " " + name_of(t.op);
    // The id decides how data may be read, so the cast is made for this message alone and data is
    // ignored for others. A change from 4 to 8 points with flags 0 ends the text with "4 8 0".
    if (id == TAVISK_MSG_POINTS_CHANGED && data != nullptr) {
      const auto* changed = static_cast<const TaviskPointsChanged*>(data);
      text += " " + std::to_string(changed->old_count) + " " + std::to_string(changed->new_count) +
              " " + std::to_string(changed->flags);
    }
    return text;
  });
  return 1;
}

// The entries are matched to the table's members by position. Several share a signature, such as
// the four link getters, so swapping two of them would still compile and give plug-ins the wrong
// function.
const TaviskObjectTable kObjects = {
    sizeof(TaviskObjectTable),
    obj_get_type,
    obj_is_instance_of,
    obj_get_info,
    obj_get_name,
    obj_set_name,
    obj_get_matrix,
    obj_set_matrix,
    obj_get_position,
    obj_set_position,
    obj_get_up,
    obj_get_down,
    obj_get_next,
    obj_get_pred,
    obj_get_data,
    obj_set_data,
    obj_tag_data_count,
    obj_tag_data_writable,
    obj_set_color_properties,
    obj_get_color_properties,
    obj_clone,
    obj_message,
};

}  // namespace

const TaviskObjectTable* object_table() { return &kObjects; }

}  // namespace host
