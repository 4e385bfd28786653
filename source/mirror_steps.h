// mirror_steps.h - the vocabulary in which the per-type corrections state
// what they change: angle changes and parameter changes as constant data,
// indexed by the mirror axis.  One implementation of RebuildRotation and
// EditParameters (mirror_object.cpp) reads them, so a correction is a table
// plus the few places where it departs from the shared steps.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sdk/types.h"

namespace tavisk {

using sdk::Float;
using sdk::Int32;

// Values of the axis choice (gadget 10005).
constexpr Int32 kAxisX = 5000;
constexpr Int32 kAxisY = 5001;
constexpr Int32 kAxisZ = 5002;

// Tables that depend on the axis have four rows: X, Y, Z, and one for any
// other value, which a dialog cannot offer but a caller may still pass.
constexpr int kAxisRows = 4;
constexpr int kOtherAxisRow = 3;
constexpr int AxisRow(Int32 axis) {
  return (axis >= kAxisX && axis <= kAxisZ) ? int(axis - kAxisX) : kOtherAxisRow;
}
// The vector component (0 x, 1 y, 2 z) that an axis names, or -1.
constexpr int AxisComponent(Int32 axis) {
  return (axis >= kAxisX && axis <= kAxisZ) ? int(axis - kAxisX) : -1;
}

// Whether a constant table of type identifiers holds the type (exact match).
constexpr bool Contains(std::span<const Int32> table, Int32 type) {
  for (const Int32 entry : table)
    if (entry == type) return true;
  return false;
}

// ---- angle changes -----------------------------------------------------------
// One angle's new value from its old one: negated or not, then pi added or
// not.  Negation and a single addition keep the arithmetic exact, so "pi minus
// B" is (-B) + pi and a change applied twice undoes itself where it should.
struct AngleTerm {
  bool negate = false;
  bool addPi = false;
};
constexpr AngleTerm kSame{false, false};
constexpr AngleTerm kNegated{true, false};
constexpr AngleTerm kPlusPi{false, true};
constexpr AngleTerm kPiMinus{true, true};

// New heading, pitch and bank.
struct AngleChanges {
  AngleTerm h = kSame;
  AngleTerm p = kSame;
  AngleTerm b = kSame;
};
constexpr AngleChanges kUnchanged{};

// Angle changes per axis row (X, Y, Z, other).
using AxisAngles = std::array<AngleChanges, kAxisRows>;
constexpr AxisAngles kNoAngleChanges{};

// ---- parameter changes -------------------------------------------------------
enum class ValueEdit : std::uint8_t {
  NegateFloat,     // Float id = -id
  NegateComponent, // one component (operand: 0 x, 1 y, 2 z) of Vector id negated
  RewriteVector,   // Vector id written as it reads (an absent value becomes zero)
  // Floats id (a) and operand (b), both read before either is written:
  CrossPiMinus,    // a' = pi - b, b' = pi - a
  NegatePair,      // a' = -a, b' = -b
  RewritePair,     // a and b written as they read (an absent value becomes 0.0)
};

// One change of a value in a copied parameter container.
struct ValueChange {
  Int32 id = 0;
  ValueEdit edit = ValueEdit::NegateFloat;
  Int32 operand = 0;
};
using Changes = std::span<const ValueChange>;

// Parameter changes per axis row (X, Y, Z, other).
using AxisChanges = std::array<Changes, kAxisRows>;

// What the first half of RebuildRotation takes from the local matrix and the
// second half builds the new one from.
struct RotationState {
  sdk::Vector hpb;     // x heading, y pitch, z bank
  sdk::Vector lengths; // lengths of the X, Y and Z axis vectors
  sdk::Vector off;
};

}  // namespace tavisk
