// types.h - the SDK's basic types: integers, vectors, matrices, the host's
// enumerations, and the conversions between a rotation matrix and heading,
// pitch and bank angles.
#pragma once

#include <cstdint>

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

enum class UNDOTYPE : Int32 { CHANGE = 40, NEWOBJ = 44 };
enum class COPYFLAGS : Int32 { NONE = 0, NO_HIERARCHY = 4 };
enum class GETACTIVEOBJECTFLAGS : Int32 { NONE = 0, CHILDREN = 1, SELECTIONORDER = 2 };
enum class DLG_TYPE : Int32 { MODAL = 10, ASYNC = 20 };
enum class OPENDIALOGFLAGS : Int32 { NONE = 0 };
enum class USERAREAFLAGS : Int32 { NONE = 0 };
enum class EVENT : Int32 { NONE = 0, FORCEREDRAW = 1 };
enum class PLUGINTYPE : Int32 { COMMAND = 4 };
enum class IMAGERESULT : Int32 { OK = 1, NOTEXISTING = -1, WRONGTYPE = 2, OUTOFMEMORY = 3, FILEERROR = 4 };
enum class MODELINGCOMMANDMODE : Int32 { ALL = 0 };
enum class MODELINGCOMMANDFLAGS : Int32 { NONE = 0 };
enum class SETACTIVEOBJECT : Int32 { NONE = 0 };

// Message-box flags combine: GEMB::OK | GEMB::ICONEXCLAMATION.
enum class GEMB : Int32 { OK = 0, ICONEXCLAMATION = 48 };
constexpr GEMB operator|(GEMB a, GEMB b) { return GEMB(Int32(a) | Int32(b)); }

constexpr Int32 CMD_ENABLED = 0x40000000;

// Tag data types.
constexpr Int32 Tpoint = 5600;
constexpr Int32 Tpolygon = 5604;
constexpr Int32 Ttangent = 5617;

// Object types the SDK names.
constexpr Int32 Opolygon = 5100;
constexpr Int32 Ospline = 5101;
constexpr Int32 Olight = 5102;
constexpr Int32 Ocamera = 5103;
constexpr Int32 Offd = 5108;
constexpr Int32 Opoint = 5156;
constexpr Int32 Osweep = 5118;
constexpr Int32 Oextrude = 5116;
constexpr Int32 Olathe = 5117;
constexpr Int32 Oarray = 5150;

// Object information word: the object is a spline.
constexpr UInt32 OBJECT_ISSPLINE = 0x80;

// Messages to objects.
constexpr Int32 MSG_POINTS_CHANGED = 1;
constexpr Int32 MSG_UPDATE = 5;
constexpr Int32 MSG_CHANGE = 7;

// Modelling commands.
constexpr Int32 MCOMMAND_REVERSENORMALS = 217;

}  // namespace sdk
