// types.h - the SDK's basic types: integers, vectors, matrices, the host's
// enumerations, and the conversions between a rotation matrix and heading,
// pitch and bank angles.  Every value that crosses to the host takes its
// number from host_abi.h, which names each one once.
#pragma once

#include <cstdint>

#include "sdk/host_abi.h"

namespace sdk {

using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int = std::int64_t;
using Float = double;
using Bool = bool;

struct Vector {
  Float x = 0.0, y = 0.0, z = 0.0;

  constexpr Vector() = default;
  constexpr Vector(Float x_, Float y_, Float z_) : x(x_), y(y_), z(z_) {}

  friend constexpr Vector operator+(const Vector& a, const Vector& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector operator-(const Vector& a, const Vector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector operator-(const Vector& a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector operator*(const Vector& a, Float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector operator*(Float s, const Vector& a) { return a * s; }
  friend constexpr bool operator==(const Vector& a, const Vector& b) = default;

  Float GetLength() const;
  // The vector divided by its length; a zero vector stays zero.
  Vector GetNormalized() const;
};

constexpr Float Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// off + p.x*v1 + p.y*v2 + p.z*v3: v1, v2, v3 are the object's X, Y and Z axes
// in its parent's coordinates.
struct Matrix {
  Vector off{0, 0, 0};
  Vector v1{1, 0, 0};
  Vector v2{0, 1, 0};
  Vector v3{0, 0, 1};

  friend constexpr bool operator==(const Matrix& a, const Matrix& b) = default;

  Vector operator*(const Vector& p) const { return off + v1 * p.x + v2 * p.y + v3 * p.z; }
  Matrix operator*(const Matrix& m) const;  // this after m
};

enum class ROTATIONORDER : Int32 { HPB = 6 };

// Heading, pitch and bank (x = H, y = P, z = B, radians) of the rotation whose
// axes point as m's do; lengths are ignored and a zero axis counts as zero.
Vector MatrixToHPB(const Matrix& m, ROTATIONORDER order);
// The pure rotation for (H, P, B): three unit axes at right angles, zero offset.
Matrix HPBToMatrix(const Vector& hpb, ROTATIONORDER order);

enum class UNDOTYPE : Int32 { CHANGE = TAVISK_UNDO_CHANGE, NEWOBJ = TAVISK_UNDO_NEWOBJ };
enum class COPYFLAGS : Int32 { NONE = TAVISK_COPY_NONE, NO_HIERARCHY = TAVISK_COPY_NO_HIERARCHY };
enum class GETACTIVEOBJECTFLAGS : Int32 { NONE = 0, CHILDREN = 1, SELECTIONORDER = 2 };
enum class DLG_TYPE : Int32 { MODAL = TAVISK_DLG_MODAL, ASYNC = TAVISK_DLG_ASYNC };
enum class OPENDIALOGFLAGS : Int32 { NONE = 0 };
enum class USERAREAFLAGS : Int32 { NONE = 0 };
enum class EVENT : Int32 { NONE = 0, FORCEREDRAW = TAVISK_EVENT_FORCEREDRAW };
enum class PLUGINTYPE : Int32 { COMMAND = TAVISK_PLUGIN_COMMAND };
enum class IMAGERESULT : Int32 {
  OK = TAVISK_IMAGE_OK,
  NOTEXISTING = TAVISK_IMAGE_NOTEXISTING,
  WRONGTYPE = TAVISK_IMAGE_WRONGTYPE,
  OUTOFMEMORY = TAVISK_IMAGE_OUTOFMEMORY,
  FILEERROR = TAVISK_IMAGE_FILEERROR,
};
enum class MODELINGCOMMANDMODE : Int32 { ALL = 0 };
enum class MODELINGCOMMANDFLAGS : Int32 { NONE = 0 };
enum class SETACTIVEOBJECT : Int32 { NONE = 0 };

// Message-box flags combine: GEMB::OK | GEMB::ICONEXCLAMATION.
enum class GEMB : Int32 { OK = TAVISK_GEMB_OK, ICONEXCLAMATION = TAVISK_GEMB_ICONEXCLAMATION };
constexpr GEMB operator|(GEMB a, GEMB b) { return GEMB(Int32(a) | Int32(b)); }

constexpr Int32 CMD_ENABLED = TAVISK_COMMAND_STATE_ENABLED;

// Tag data types.
constexpr Int32 Tpoint = TAVISK_TAG_POINTS;
constexpr Int32 Tpolygon = TAVISK_TAG_POLYGONS;
constexpr Int32 Ttangent = TAVISK_TAG_TANGENTS;

// Object types.
constexpr Int32 Opolygon = TAVISK_OBJECT_POLYGON;
constexpr Int32 Ospline = TAVISK_OBJECT_SPLINE;
constexpr Int32 Olight = TAVISK_OBJECT_LIGHT;
constexpr Int32 Ocamera = TAVISK_OBJECT_CAMERA;
constexpr Int32 Offd = TAVISK_OBJECT_FFD;
constexpr Int32 Oparticle = TAVISK_OBJECT_EMITTER;
constexpr Int32 Orattractor = TAVISK_OBJECT_ATTRACTOR;
constexpr Int32 Ordeflector = TAVISK_OBJECT_DEFLECTOR;
constexpr Int32 Ordestructor = TAVISK_OBJECT_DESTRUCTOR;
constexpr Int32 Orfriction = TAVISK_OBJECT_FRICTION;
constexpr Int32 Orgravitation = TAVISK_OBJECT_GRAVITY;
constexpr Int32 Oextrude = TAVISK_OBJECT_EXTRUDE;
constexpr Int32 Olathe = TAVISK_OBJECT_LATHE;
constexpr Int32 Osweep = TAVISK_OBJECT_SWEEP;
constexpr Int32 Orwind = TAVISK_OBJECT_WIND;
constexpr Int32 Obend = TAVISK_OBJECT_BEND;
constexpr Int32 Oshear = TAVISK_OBJECT_SHEAR;
constexpr Int32 Otaper = TAVISK_OBJECT_TAPER;
constexpr Int32 Otwist = TAVISK_OBJECT_TWIST;
constexpr Int32 Onull = TAVISK_OBJECT_NULL;
constexpr Int32 Owrap = TAVISK_OBJECT_WRAP;
constexpr Int32 Oexplosion = TAVISK_OBJECT_EXPLOSION;
constexpr Int32 Oshatter = TAVISK_OBJECT_SHATTER;
constexpr Int32 Omelt = TAVISK_OBJECT_MELT;
constexpr Int32 Ospherify = TAVISK_OBJECT_SPHERIFY;
constexpr Int32 Owinddeform = TAVISK_OBJECT_WIND_DEFORMER;
constexpr Int32 Oarray = TAVISK_OBJECT_ARRAY;
constexpr Int32 Opoint = TAVISK_OBJECT_POINT;
constexpr Int32 Ocube = TAVISK_OBJECT_CUBE;
constexpr Int32 Osphere = TAVISK_OBJECT_SPHERE;
constexpr Int32 Oplatonic = TAVISK_OBJECT_PLATONIC;
constexpr Int32 Ocone = TAVISK_OBJECT_CONE;
constexpr Int32 Otorus = TAVISK_OBJECT_TORUS;
constexpr Int32 Odisc = TAVISK_OBJECT_DISC;
constexpr Int32 Otube = TAVISK_OBJECT_TUBE;
constexpr Int32 Ofigure = TAVISK_OBJECT_FIGURE;
constexpr Int32 Opyramid = TAVISK_OBJECT_PYRAMID;
constexpr Int32 Oplane = TAVISK_OBJECT_PLANE;
constexpr Int32 Ofractal = TAVISK_OBJECT_LANDSCAPE;
constexpr Int32 Ocylinder = TAVISK_OBJECT_CYLINDER;
constexpr Int32 Ocapsule = TAVISK_OBJECT_CAPSULE;
constexpr Int32 Ooiltank = TAVISK_OBJECT_OIL_TANK;
constexpr Int32 Orelief = TAVISK_OBJECT_RELIEF;
constexpr Int32 Osinglepoly = TAVISK_OBJECT_SINGLE_POLYGON;
constexpr Int32 Osplineprofile = TAVISK_OBJECT_SPLINE_PROFILE;
constexpr Int32 Osplineflower = TAVISK_OBJECT_SPLINE_FLOWER;
constexpr Int32 Osplineformula = TAVISK_OBJECT_SPLINE_FORMULA;
constexpr Int32 Osplinetext = TAVISK_OBJECT_SPLINE_TEXT;
constexpr Int32 Osplinenside = TAVISK_OBJECT_SPLINE_NSIDE;
constexpr Int32 Ospline4side = TAVISK_OBJECT_SPLINE_4SIDE;
constexpr Int32 Osplinecircle = TAVISK_OBJECT_SPLINE_CIRCLE;
constexpr Int32 Osplinearc = TAVISK_OBJECT_SPLINE_ARC;
constexpr Int32 Osplinecissoid = TAVISK_OBJECT_SPLINE_CISSOID;
constexpr Int32 Osplinecycloid = TAVISK_OBJECT_SPLINE_CYCLOID;
constexpr Int32 Osplinehelix = TAVISK_OBJECT_SPLINE_HELIX;
constexpr Int32 Osplinerectangle = TAVISK_OBJECT_SPLINE_RECTANGLE;
constexpr Int32 Osplinestar = TAVISK_OBJECT_SPLINE_STAR;
constexpr Int32 Osplinecogwheel = TAVISK_OBJECT_SPLINE_COGWHEEL;
constexpr Int32 Osplinecontour = TAVISK_OBJECT_SPLINE_CONTOUR;

// Object information word: the object is a spline.
constexpr UInt32 OBJECT_ISSPLINE = TAVISK_OBJECT_INFO_SPLINE;

// Messages to objects.
constexpr Int32 MSG_POINTS_CHANGED = TAVISK_MSG_POINTS_CHANGED;
constexpr Int32 MSG_UPDATE = TAVISK_MSG_UPDATE;
constexpr Int32 MSG_CHANGE = TAVISK_MSG_CHANGE;

// Modelling commands.
constexpr Int32 MCOMMAND_REVERSENORMALS = TAVISK_MCOMMAND_REVERSENORMALS;

// Custom data types: spline data.
constexpr Int32 CUSTOMDATATYPE_SPLINE = TAVISK_SPLINE_DATA_TYPE;

}  // namespace sdk
