// scene.h - documents, objects, parameter containers, object arrays, link
// translators, modelling commands and spline data.  Documents, objects,
// arrays and translators are host handles: a pointer to one of these classes
// is the host's handle itself, and every member function is one call through
// the host table.
#pragma once

#include "sdk/base.h"

struct TaviskContainer;

namespace sdk {

class BaseDocument;
class BaseObject;
class AliasTrans;

// Spline data: a custom-data value held inside a parameter container.
class SplineData {
 public:
  SplineData() = delete;
  // Applies the spline-data library's mirror entry to this spline data in
  // place.  Does nothing when the host has no such library, its table is too
  // short for the entry, or the entry is empty.
  void Mirror();
};

// A parameter container the caller owns; moving it hands the host
// container on.  A container whose host handle could not be made holds
// nothing: reads answer their defaults and writes are lost.
class BaseContainer {
 public:
  BaseContainer();  // a new empty container
  explicit BaseContainer(::TaviskContainer* adopted) : handle_(adopted) {}
  BaseContainer(const BaseContainer& other);
  BaseContainer(BaseContainer&& other) noexcept;
  BaseContainer& operator=(const BaseContainer& other);
  BaseContainer& operator=(BaseContainer&& other) noexcept;
  ~BaseContainer();

  Int32 GetInt32(Int32 id, Int32 def = 0) const;
  Float GetFloat(Int32 id, Float def = 0.0) const;
  Bool GetBool(Int32 id, Bool def = false) const;
  Vector GetVector(Int32 id, const Vector& def = Vector()) const;
  String GetString(Int32 id, const String& def = String()) const;
  void SetInt32(Int32 id, Int32 v);
  void SetFloat(Int32 id, Float v);
  void SetBool(Int32 id, Bool v);
  void SetVector(Int32 id, const Vector& v);
  void SetString(Int32 id, const String& v);
  // The custom-data value of the given type held in this container, writable
  // in place; nullptr when absent.
  SplineData* GetSplineDataWritable(Int32 id, Int32 data_type = CUSTOMDATATYPE_SPLINE);

  ::TaviskContainer* Handle() const { return handle_; }

 private:
  ::TaviskContainer* handle_ = nullptr;
};

// The record that goes with object message 1.
struct PointsChangedRecord {
  Int32 old_cnt = 0;
  Int32 new_cnt = 0;
  const void* map = nullptr;
  UInt32 flags = 1;  // as the host's initialisation sets it
};

// Display-colour properties of an object.
struct ObjectColorProperties {
  Int32 usecolor = 0;  // 0 off, 1 automatic, 2 always, 3 layer
  Vector color;
  Bool xray = false;
};

class BaseObject {
 public:
  BaseObject() = delete;

  Int32 GetType();
  Bool IsInstanceOf(Int32 type);
  UInt32 GetInfo();
  String GetName();
  // The name into name; false (name untouched) when it could not be read,
  // for example when its text could not be allocated.
  Bool GetName(String& name);
  void SetName(const String& name);
  Matrix GetMl();
  void SetMl(const Matrix& m);
  Vector GetRelPos();
  void SetRelPos(const Vector& v);
  BaseObject* GetUp();
  BaseObject* GetDown();
  BaseObject* GetNext();
  BaseObject* GetPred();
  // A copy of the object's parameter container, owned by the caller.
  BaseContainer GetData();
  // Writes the container's values into the object; add keeps the object's
  // values that the container lacks.
  Bool SetData(const BaseContainer& bc, Bool add = true);
  Int32 GetTagDataCount(Int32 tag_type);
  void* GetTagDataW(Int32 tag_type, Int32 index);
  Bool SetColorProperties(const ObjectColorProperties& props);
  Bool GetColorProperties(ObjectColorProperties* props);
  // A clone that belongs to no document yet; nullptr on failure.
  BaseObject* GetClone(COPYFLAGS flags, AliasTrans* trans);
  Bool Message(Int32 id, void* data = nullptr);
};

class BaseDocument {
 public:
  BaseDocument() = delete;

  Bool GetActiveObjects(class AtomArray& selection, GETACTIVEOBJECTFLAGS flags);
  BaseObject* GetFirstObject();
  void InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred, Bool checknames);
  void SetActiveObject(BaseObject* op, Int32 mode = 0);
  Bool StartUndo();
  Bool EndUndo();
  Bool AddUndo(UNDOTYPE type, BaseObject* op);
};

BaseDocument* GetActiveDocument();

class AtomArray {
 public:
  AtomArray() = delete;
  static AtomArray* Alloc();
  static void Free(AtomArray*& array);
  Int32 GetCount();
  BaseObject* GetIndex(Int32 index);
};

class AliasTrans {
 public:
  AliasTrans() = delete;
  static AliasTrans* Alloc();
  static void Free(AliasTrans*& trans);
  Bool Init(BaseDocument* doc);
  void Translate(Bool relink);
};

// The record of a modelling command.  Its destructor frees the result array
// that the host may have left in it.
struct ModelingCommandData {
  BaseDocument* doc = nullptr;
  BaseObject* op = nullptr;
  MODELINGCOMMANDMODE mode = MODELINGCOMMANDMODE::ALL;
  MODELINGCOMMANDFLAGS flags = MODELINGCOMMANDFLAGS::NONE;
  BaseContainer* bc = nullptr;
  AtomArray* result = nullptr;

  ModelingCommandData() = default;
  ModelingCommandData(const ModelingCommandData&) = delete;
  ModelingCommandData& operator=(const ModelingCommandData&) = delete;
  ~ModelingCommandData();
};

Bool SendModelingCommand(Int32 command, ModelingCommandData& data);

// Host services of the scene.
void EventAdd(EVENT event = EVENT::NONE);
void CallCommand(Int32 id, Int32 sub_id = 0);
Int32 MessageDialog(const String& text, GEMB flags);
// Opens a file with the application the system associates with it.
Bool GeExecuteFile(const Filename& path);

}  // namespace sdk
