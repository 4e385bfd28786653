// scene.cpp - documents, objects, parameter containers, object arrays, link
// translators, modelling commands and the host services of the scene.  A
// pointer to BaseObject, BaseDocument, AtomArray or AliasTrans is the host's
// handle itself, so each member function is one call through the host table;
// without the table (or the sub-table) it answers its failure value.
#include "sdk/scene.h"

#include <cstddef>

#include "host_access.h"

namespace sdk {

// The plug-in reads tag data (points, tangents) through the host's pointers
// and hands message records to the host as they are, so these layouts are
// the host's.
static_assert(sizeof(Vector) == sizeof(TaviskVector));
// Equal sizes alone would still hold if two members of the same type were swapped, so each offset
// is pinned as well; a swapped x and z would otherwise read mirrored points without any error.
static_assert(offsetof(Vector, x) == offsetof(TaviskVector, x));
static_assert(offsetof(Vector, y) == offsetof(TaviskVector, y));
static_assert(offsetof(Vector, z) == offsetof(TaviskVector, z));
// A matrix is checked the same way: its four vectors are interchangeable in type, so only the
// offsets tell off from v1.
static_assert(sizeof(Matrix) == sizeof(TaviskMatrix));
static_assert(offsetof(Matrix, off) == offsetof(TaviskMatrix, off));
static_assert(offsetof(Matrix, v1) == offsetof(TaviskMatrix, v1));
static_assert(offsetof(Matrix, v2) == offsetof(TaviskMatrix, v2));
static_assert(offsetof(Matrix, v3) == offsetof(TaviskMatrix, v3));
// BaseObject::Message hands its data pointer on untyped, so the compiler cannot catch a mismatch
// at the call. The two records name their counts differently, which is harmless, because only
// position and size matter to the reader on the other side.
static_assert(sizeof(PointsChangedRecord) == sizeof(TaviskPointsChanged));
static_assert(offsetof(PointsChangedRecord, old_cnt) == offsetof(TaviskPointsChanged, old_count));
static_assert(offsetof(PointsChangedRecord, new_cnt) == offsetof(TaviskPointsChanged, new_count));
static_assert(offsetof(PointsChangedRecord, map) == offsetof(TaviskPointsChanged, map));
static_assert(offsetof(PointsChangedRecord, flags) == offsetof(TaviskPointsChanged, flags));

namespace {

using detail::HandleOf;
using detail::ObjectOf;

// The braces fill the host's struct by position, so this relies on it declaring x, y and z in that
// order. The matrix version below relies in the same way on off, v1, v2, v3.
TaviskVector ToHost(const Vector& v) { return {v.x, v.y, v.z}; }
Vector FromHost(const TaviskVector& v) { return {v.x, v.y, v.z}; }
TaviskMatrix ToHost(const Matrix& m) {
  return {ToHost(m.off), ToHost(m.v1), ToHost(m.v2), ToHost(m.v3)};
}
Matrix FromHost(const TaviskMatrix& m) {
  Matrix out;
  out.off = FromHost(m.off);
  out.v1 = FromHost(m.v1);
  out.v2 = FromHost(m.v2);
  out.v3 = FromHost(m.v3);
  return out;
}

// These overloads only retype the pointer, so a null argument reaches the host as null. Optional
// arguments such as a parent, a predecessor or a translator depend on that.
TaviskObject* Host(BaseObject* op) { return HandleOf<TaviskObject>(op); }
TaviskDocument* Host(BaseDocument* doc) { return HandleOf<TaviskDocument>(doc); }
TaviskObjectArray* Host(AtomArray* array) { return HandleOf<TaviskObjectArray>(array); }
TaviskLinkTranslator* Host(AliasTrans* trans) { return HandleOf<TaviskLinkTranslator>(trans); }

}  // namespace

// ---- BaseContainer --------------------------------------------------------
BaseContainer::BaseContainer() {
  // When create answers null the container has no handle: its getters then give back the caller's
  // default and its setters do nothing.
  if (const TaviskContainerTable* containers = detail::Containers()) handle_ = containers->create();
}

// Each container releases its own handle when it ends, so a copy needs a second handle from the
// host; sharing the pointer would release it twice. Copying a container without a handle makes no
// host call.
BaseContainer::BaseContainer(const BaseContainer& other) {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers != nullptr && other.handle_ != nullptr) handle_ = containers->copy(other.handle_);
}

// The source is left with a null handle, so its destructor releases nothing and the handle keeps a
// single owner.
BaseContainer::BaseContainer(BaseContainer&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

// The copy is made before anything is given up, then swapped in; the old handle ends with the
// local copy at the closing brace. If the host cannot copy, this container ends up without a
// handle and its former contents are released all the same.
BaseContainer& BaseContainer::operator=(const BaseContainer& other) {
  if (this == &other) return *this;
  BaseContainer copy(other);
  std::swap(handle_, copy.handle_);
  return *this;
}

// The handles change places, so nothing is released here: the old contents live on in other until
// it ends or is assigned again. A moved-from container is therefore not necessarily empty after an
// assignment, unlike after the move constructor.
BaseContainer& BaseContainer::operator=(BaseContainer&& other) noexcept {
  if (this != &other) std::swap(handle_, other.handle_);
  return *this;
}

// The table is looked up at this moment, not remembered from creation. A container must therefore
// end before ReleaseHost if its handle is to go back to the host; afterwards the destructor makes
// no call.
BaseContainer::~BaseContainer() {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers != nullptr && handle_ != nullptr) containers->release(handle_);
}

// The default is used twice: it is returned directly when there is no table or no handle, and
// otherwise goes to the host, whose answer is returned as it comes. The float, bool and vector
// getters work alike.
Int32 BaseContainer::GetInt32(Int32 id, Int32 def) const {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers == nullptr || handle_ == nullptr) return def;
  return containers->get_int32(handle_, id, def);
}

Float BaseContainer::GetFloat(Int32 id, Float def) const {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers == nullptr || handle_ == nullptr) return def;
  return containers->get_float(handle_, id, def);
}

// The flag crosses as a number: the default goes out as 1 or 0, and any non-zero answer reads as
// true.
Bool BaseContainer::GetBool(Int32 id, Bool def) const {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers == nullptr || handle_ == nullptr) return def;
  return containers->get_bool(handle_, id, def ? 1 : 0) != 0;
}

Vector BaseContainer::GetVector(Int32 id, const Vector& def) const {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers == nullptr || handle_ == nullptr) return def;
  return FromHost(containers->get_vector(handle_, id, ToHost(def)));
}

// No default is passed to the host here; its zero answer selects def instead. The text is gathered
// in a local string, so an incomplete copy is never returned, while a stored empty string with a
// non-zero answer comes back as empty and not as def.
String BaseContainer::GetString(Int32 id, const String& def) const {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers == nullptr || handle_ == nullptr) return def;
  String value;
  if (containers->get_string(handle_, id, detail::SinkInto(value)) == 0) return def;
  return value;
}

// A setter reports nothing: without a table or a handle the value is simply dropped, and a later
// read gives the default.
void BaseContainer::SetInt32(Int32 id, Int32 v) {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers != nullptr && handle_ != nullptr) containers->set_int32(handle_, id, v);
}

void BaseContainer::SetFloat(Int32 id, Float v) {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers != nullptr && handle_ != nullptr) containers->set_float(handle_, id, v);
}

void BaseContainer::SetBool(Int32 id, Bool v) {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers != nullptr && handle_ != nullptr) containers->set_bool(handle_, id, v ? 1 : 0);
}

void BaseContainer::SetVector(Int32 id, const Vector& v) {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers != nullptr && handle_ != nullptr) containers->set_vector(handle_, id, ToHost(v));
}

void BaseContainer::SetString(Int32 id, const String& v) {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers != nullptr && handle_ != nullptr) {
    containers->set_string(handle_, id, v.Data(), v.Length());
  }
}

// The host's pointer is retyped without a check, so data_type must name spline data;
// SplineData::Mirror later casts the same pointer back to a custom data handle and passes it to
// the spline library.
SplineData* BaseContainer::GetSplineDataWritable(Int32 id, Int32 data_type) {
  const TaviskContainerTable* containers = detail::Containers();
  if (containers == nullptr || handle_ == nullptr) return nullptr;
  return ObjectOf<SplineData>(containers->get_custom_writable(handle_, id, data_type));
}

// ---- BaseObject -------------------------------------------------------------
Int32 BaseObject::GetType() {
  // The this pointer is the host's handle, not an object built by C++, so these members may only
  // pass it on and must never read fields through it. It is not tested for null either.
  const TaviskObjectTable* objects = detail::Objects();
  return objects == nullptr ? 0 : objects->get_type(Host(this));
}

Bool BaseObject::IsInstanceOf(Int32 type) {
  const TaviskObjectTable* objects = detail::Objects();
  return objects != nullptr && objects->is_instance_of(Host(this), type) != 0;
}

UInt32 BaseObject::GetInfo() {
  const TaviskObjectTable* objects = detail::Objects();
  return objects == nullptr ? 0 : objects->get_info(Host(this));
}

// The host's answer is ignored here, so a failed read and an empty name look the same; the
// overload below tells them apart.
String BaseObject::GetName() {
  const TaviskObjectTable* objects = detail::Objects();
  String name;
  if (objects != nullptr) objects->get_name(Host(this), detail::SinkInto(name));
  return name;
}

// The name is read into a local string and moved out only on success, so the caller's string keeps
// its old value when false is returned.
Bool BaseObject::GetName(String& name) {
  const TaviskObjectTable* objects = detail::Objects();
  String read;
  if (objects == nullptr || objects->get_name(Host(this), detail::SinkInto(read)) == 0) return false;
  name = std::move(read);
  return true;
}

void BaseObject::SetName(const String& name) {
  const TaviskObjectTable* objects = detail::Objects();
  if (objects != nullptr) objects->set_name(Host(this), name.Data(), name.Length());
}

// The matrix starts as a default Matrix, so the result is defined even when no host call is made.
Matrix BaseObject::GetMl() {
  const TaviskObjectTable* objects = detail::Objects();
  TaviskMatrix m = ToHost(Matrix());
  if (objects != nullptr) objects->get_matrix(Host(this), &m);
  return FromHost(m);
}

void BaseObject::SetMl(const Matrix& m) {
  const TaviskObjectTable* objects = detail::Objects();
  const TaviskMatrix host = ToHost(m);
  if (objects != nullptr) objects->set_matrix(Host(this), &host);
}

Vector BaseObject::GetRelPos() {
  const TaviskObjectTable* objects = detail::Objects();
  TaviskVector v{0, 0, 0};
  if (objects != nullptr) objects->get_position(Host(this), &v);
  return FromHost(v);
}

void BaseObject::SetRelPos(const Vector& v) {
  const TaviskObjectTable* objects = detail::Objects();
  const TaviskVector host = ToHost(v);
  if (objects != nullptr) objects->set_position(Host(this), &host);
}

// Null also stands for a missing host, so a loop that walks the hierarchy until null ends cleanly
// in that case too.
BaseObject* BaseObject::GetUp() {
  const TaviskObjectTable* objects = detail::Objects();
  return objects == nullptr ? nullptr : ObjectOf<BaseObject>(objects->get_up(Host(this)));
}

BaseObject* BaseObject::GetDown() {
  const TaviskObjectTable* objects = detail::Objects();
  return objects == nullptr ? nullptr : ObjectOf<BaseObject>(objects->get_down(Host(this)));
}

BaseObject* BaseObject::GetNext() {
  const TaviskObjectTable* objects = detail::Objects();
  return objects == nullptr ? nullptr : ObjectOf<BaseObject>(objects->get_next(Host(this)));
}

BaseObject* BaseObject::GetPred() {
  const TaviskObjectTable* objects = detail::Objects();
  return objects == nullptr ? nullptr : ObjectOf<BaseObject>(objects->get_pred(Host(this)));
}

BaseContainer BaseObject::GetData() {
  const TaviskObjectTable* objects = detail::Objects();
  return BaseContainer(objects == nullptr ? nullptr : objects->get_data(Host(this)));
}

// The container only lends its handle: it still owns it and releases it in its own destructor, so
// the host must not be taken to own it after the call. A container without a handle passes null.
Bool BaseObject::SetData(const BaseContainer& bc, Bool add) {
  const TaviskObjectTable* objects = detail::Objects();
  return objects != nullptr && objects->set_data(Host(this), bc.Handle(), add ? 1 : 0) != 0;
}

// With no host the count is 0, so a loop bounded by it never asks for a pointer.
Int32 BaseObject::GetTagDataCount(Int32 tag_type) {
  const TaviskObjectTable* objects = detail::Objects();
  return objects == nullptr ? 0 : objects->tag_data_count(Host(this), tag_type);
}

// Neither the type nor the index is checked here. The caller casts the untyped pointer to the
// element type that tag_type implies; for points and tangents that is Vector, which the layout
// checks at the top make possible.
void* BaseObject::GetTagDataW(Int32 tag_type, Int32 index) {
  const TaviskObjectTable* objects = detail::Objects();
  return objects == nullptr ? nullptr : objects->tag_data_writable(Host(this), tag_type, index);
}

Bool BaseObject::SetColorProperties(const ObjectColorProperties& props) {
  const TaviskObjectTable* objects = detail::Objects();
  const TaviskColorProperties host{props.usecolor, ToHost(props.color), props.xray ? 1 : 0};
  return objects != nullptr && objects->set_color_properties(Host(this), &host) != 0;
}

// The host fills a local record, and props is written only after it reports success, so a false
// answer leaves the caller's values as they were.
Bool BaseObject::GetColorProperties(ObjectColorProperties* props) {
  const TaviskObjectTable* objects = detail::Objects();
  if (objects == nullptr || props == nullptr) return false;
  TaviskColorProperties host{0, {0, 0, 0}, 0};
  if (objects->get_color_properties(Host(this), &host) == 0) return false;
  props->usecolor = host.use_color;
  props->color = FromHost(host.color);
  props->xray = host.xray != 0;
  return true;
}

// Nothing here places the clone in a document; that takes a separate InsertObject call. A null
// trans is passed on as null.
BaseObject* BaseObject::GetClone(COPYFLAGS flags, AliasTrans* trans) {
  const TaviskObjectTable* objects = detail::Objects();
  if (objects == nullptr) return nullptr;
  return ObjectOf<BaseObject>(objects->clone(Host(this), Int32(flags), Host(trans)));
}

Bool BaseObject::Message(Int32 id, void* data) {
  const TaviskObjectTable* objects = detail::Objects();
  return objects != nullptr && objects->message(Host(this), id, data) != 0;
}

// ---- BaseDocument ------------------------------------------------------------
Bool BaseDocument::GetActiveObjects(AtomArray& selection, GETACTIVEOBJECTFLAGS flags) {
  const TaviskDocumentTable* documents = detail::Documents();
  return documents != nullptr &&
         documents->get_active_objects(Host(this), Host(&selection), Int32(flags)) != 0;
}

BaseObject* BaseDocument::GetFirstObject() {
  const TaviskDocumentTable* documents = detail::Documents();
  return documents == nullptr ? nullptr
                              : ObjectOf<BaseObject>(documents->get_first_object(Host(this)));
}

// There is no result to test: without a document table the object is not inserted, and nothing
// here frees it.
void BaseDocument::InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred,
                                Bool checknames) {
  const TaviskDocumentTable* documents = detail::Documents();
  if (documents == nullptr) return;
  documents->insert_object(Host(this), Host(op), Host(parent), Host(pred), checknames ? 1 : 0);
}

void BaseDocument::SetActiveObject(BaseObject* op, Int32 mode) {
  const TaviskDocumentTable* documents = detail::Documents();
  if (documents != nullptr) documents->set_active_object(Host(this), Host(op), mode);
}

Bool BaseDocument::StartUndo() {
  const TaviskDocumentTable* documents = detail::Documents();
  return documents != nullptr && documents->start_undo(Host(this)) != 0;
}

Bool BaseDocument::EndUndo() {
  const TaviskDocumentTable* documents = detail::Documents();
  return documents != nullptr && documents->end_undo(Host(this)) != 0;
}

Bool BaseDocument::AddUndo(UNDOTYPE type, BaseObject* op) {
  const TaviskDocumentTable* documents = detail::Documents();
  return documents != nullptr && documents->add_undo(Host(this), Int32(type), Host(op)) != 0;
}

BaseDocument* GetActiveDocument() {
  const TaviskDocumentTable* documents = detail::Documents();
  return documents == nullptr ? nullptr : ObjectOf<BaseDocument>(documents->active());
}

// ---- AtomArray ----------------------------------------------------------------
AtomArray* AtomArray::Alloc() {
  const TaviskObjectArrayTable* arrays = detail::ObjectArrays();
  return arrays == nullptr ? nullptr : ObjectOf<AtomArray>(arrays->allocate());
}

// The caller's pointer is taken by reference and cleared in every case, so a second Free on the
// same variable does nothing. The destructor of ModelingCommandData and SendModelingCommand both
// use this.
void AtomArray::Free(AtomArray*& array) {
  const TaviskObjectArrayTable* arrays = detail::ObjectArrays();
  if (arrays != nullptr && array != nullptr) arrays->release(Host(array));
  array = nullptr;
}

Int32 AtomArray::GetCount() {
  const TaviskObjectArrayTable* arrays = detail::ObjectArrays();
  return arrays == nullptr ? 0 : arrays->count(Host(this));
}

// The index goes to the host unchecked; callers should stay from 0 up to, but not including,
// GetCount.
BaseObject* AtomArray::GetIndex(Int32 index) {
  const TaviskObjectArrayTable* arrays = detail::ObjectArrays();
  return arrays == nullptr ? nullptr : ObjectOf<BaseObject>(arrays->get(Host(this), index));
}

// ---- AliasTrans -----------------------------------------------------------------
AliasTrans* AliasTrans::Alloc() {
  const TaviskLinkTranslatorTable* translators = detail::LinkTranslators();
  return translators == nullptr ? nullptr : ObjectOf<AliasTrans>(translators->allocate());
}

void AliasTrans::Free(AliasTrans*& trans) {
  const TaviskLinkTranslatorTable* translators = detail::LinkTranslators();
  if (translators != nullptr && trans != nullptr) translators->release(Host(trans));
  trans = nullptr;
}

Bool AliasTrans::Init(BaseDocument* doc) {
  const TaviskLinkTranslatorTable* translators = detail::LinkTranslators();
  return translators != nullptr && translators->init(Host(this), Host(doc)) != 0;
}

void AliasTrans::Translate(Bool relink) {
  const TaviskLinkTranslatorTable* translators = detail::LinkTranslators();
  if (translators != nullptr) translators->translate(Host(this), relink ? 1 : 0);
}

// ---- modelling commands -----------------------------------------------------------
ModelingCommandData::~ModelingCommandData() { AtomArray::Free(result); }

// The caller's fields are copied into a host record for the call, and only the result array is
// read back. If there is no command table, data is left untouched.
Bool SendModelingCommand(Int32 command, ModelingCommandData& data) {
  const TaviskCommandTable* commands = detail::Commands();
  if (commands == nullptr) return false;
  TaviskModelingRecord record{Host(data.doc),
                              Host(data.op),
                              Int32(data.mode),
                              Int32(data.flags),
                              data.bc == nullptr ? nullptr : data.bc->Handle(),
                              Host(data.result)};
  const Bool ok = commands->modeling_command(command, &record) != 0;
  AtomArray* const left = ObjectOf<AtomArray>(record.result);
  // A result array that the host replaced would otherwise be lost.
  if (left != data.result) AtomArray::Free(data.result);
  // Suppose data.result was A. If the record still holds A, nothing is freed; if it holds B, A is
  // freed and B takes its place; if it holds null, A is freed and the result becomes null. This
  // runs whatever ok says, so data owns exactly what the host left, and its destructor frees that.
  // A caller that wants to keep the array must take the pointer and clear the field.
  data.result = left;
  return ok;
}

// ---- host services ------------------------------------------------------------------
void EventAdd(EVENT event) {
  if (const TaviskCommandTable* commands = detail::Commands()) commands->event_add(Int32(event));
}

void CallCommand(Int32 id, Int32 sub_id) {
  if (const TaviskCommandTable* commands = detail::Commands()) commands->call_command(id, sub_id);
}

Int32 MessageDialog(const String& text, GEMB flags) {
  const TaviskCommandTable* commands = detail::Commands();
  if (commands == nullptr) return 0;
  return commands->message_box(text.Data(), text.Length(), Int32(flags));
}

Bool GeExecuteFile(const Filename& path) {
  const TaviskCommandTable* commands = detail::Commands();
  if (commands == nullptr) return false;
  // The reference keeps the string alive through the call, as the host is given a bare pointer and
  // a length into it.
  const String& text = path.GetString();
  return commands->open_file_default(text.Data(), text.Length()) != 0;
}

}  // namespace sdk
