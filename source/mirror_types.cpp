// mirror_types.cpp - the per-type corrections that follow the matrix,
// geometry and normals steps for objects whose shape the host builds from
// their parameters.  Each correction is a table of angle changes and
// parameter changes per axis, read by the shared RebuildRotation and
// EditParameters; the code below each table says only where a correction
// departs from those steps.
#include <array>
#include <climits>
#include <span>

#include "flipit.h"

namespace tavisk {
namespace {

// ---- angle changes that several types share ------------------------------------------
constexpr AngleChanges kTurnBank{kSame, kSame, kPlusPi};           // B + pi
constexpr AngleChanges kTurnPitch{kSame, kPlusPi, kNegated};       // P + pi, -B
constexpr AngleChanges kTurnHeading{kPlusPi, kNegated, kNegated};  // H + pi, -P, -B

// A correction that turns the object and may, between reading the matrix and
// setting it, edit its parameters or choose its angles by a parameter.
struct TypeCorrection {
  Int32 type;
  const AxisAngles* angles;        // null: chosen by a mode parameter
  const AxisChanges* parameters;   // null: the container is not edited
};

// Angles chosen by the value of an Int32 mode parameter.
struct ModeAngles {
  Int32 mode;
  const AxisAngles* angles;
};

const TypeCorrection* FindCorrection(std::span<const TypeCorrection> table, Int32 type) {
  for (const TypeCorrection& row : table)
    if (row.type == type) return &row;
  return nullptr;
}

const AxisAngles& AnglesForMode(std::span<const ModeAngles> table, Int32 mode) {
  for (const ModeAngles& row : table)
    if (row.mode == mode) return *row.angles;
  return kNoAngleChanges;
}

// ---- primitives: orientation exchange and slice angles -------------------------------
constexpr Int32 kOrientation = 1300;
constexpr Int32 kSliceOn = 1200;
constexpr Int32 kSliceFrom = 1201;
constexpr Int32 kSliceTo = 1202;

// The orientation values that trade places across each axis row: the lower
// of the pair (and the one above it); -1 for none.
constexpr std::array<Int32, kAxisRows> kOrientationPairs{0, 2, 4, -1};

Int32 ExchangedOrientation(Int32 orientation, int axisRow) {
  const Int32 low = kOrientationPairs[axisRow];
  if (low < 0) return orientation;
  return orientation == low ? low + 1 : orientation == low + 1 ? low : orientation;
}

// The primitive types whose slice angles follow the mirror.
constexpr std::array<Int32, 7> kSliceTypes{
    sdk::Ocone, sdk::Otorus, sdk::Odisc, sdk::Otube, sdk::Ocylinder, sdk::Ocapsule, sdk::Ooiltank};

constexpr ValueChange kSliceCrossed[] = {{kSliceFrom, ValueEdit::CrossPiMinus, kSliceTo}};
constexpr ValueChange kSliceNegated[] = {{kSliceFrom, ValueEdit::NegatePair, kSliceTo}};
constexpr ValueChange kSliceKept[] = {{kSliceFrom, ValueEdit::RewritePair, kSliceTo}};

// Slice changes by axis row and the orientation as written; first match.
struct SliceRule {
  int axisRow;
  Int32 lowest, highest;  // orientation range
  Changes changes;
};
constexpr SliceRule kSliceRules[] = {
    {0, INT_MIN, INT_MAX, kSliceCrossed},
    {1, 0, 3, kSliceCrossed},
    {1, 4, 5, kSliceNegated},
    {1, INT_MIN, INT_MAX, kSliceKept},
    {2, INT_MIN, INT_MAX, kSliceNegated},
    {kOtherAxisRow, INT_MIN, INT_MAX, kSliceKept},
};

Changes SliceChanges(int axisRow, Int32 orientation) {
  for (const SliceRule& rule : kSliceRules)
    if (rule.axisRow == axisRow && orientation >= rule.lowest && orientation <= rule.highest)
      return rule.changes;
  return {};
}

// ---- spline primitives: angles by axis and plane (parameter 2300) -----------------
constexpr Int32 kSplinePlane = 2300;
constexpr AngleChanges kTurnHeadingPitchFlipped{kPlusPi, kPiMinus, kSame};  // H + pi, pi - P
using PlaneAngles = std::array<AngleChanges, 3>;
constexpr std::array<PlaneAngles, kAxisRows> kSplinePrimitiveAngles{{
    {kTurnHeading, kUnchanged, kTurnHeadingPitchFlipped},  // X: planes 0, 1, 2
    {kTurnPitch, kTurnBank, kUnchanged},                   // Y
    {kUnchanged, kTurnHeading, kTurnPitch},                // Z
    {kUnchanged, kUnchanged, kUnchanged},
}};

// ---- extrude, lathe, array ---------------------------------------------------------
constexpr Int32 kExtrudeMove = 1002;
constexpr ValueChange kExtrudeX[] = {{kExtrudeMove, ValueEdit::NegateComponent, 0}};
constexpr ValueChange kExtrudeY[] = {{kExtrudeMove, ValueEdit::NegateComponent, 1}};
constexpr ValueChange kExtrudeZ[] = {{kExtrudeMove, ValueEdit::NegateComponent, 2}};
constexpr ValueChange kExtrudeKept[] = {{kExtrudeMove, ValueEdit::RewriteVector, 0}};
constexpr AxisChanges kExtrudeChanges{kExtrudeX, kExtrudeY, kExtrudeZ, kExtrudeKept};

// The lathe reads both values, then negates the one of the axis row (0: none).
constexpr Int32 kLatheA = 1002;
constexpr Int32 kLatheB = 1004;
constexpr std::array<Int32, kAxisRows> kLatheNegated{kLatheB, kLatheA, kLatheB, 0};

constexpr ValueChange kArrayChanges[] = {{1002, ValueEdit::NegateFloat, 0}};

// ---- lights and cameras -------------------------------------------------------------
constexpr AxisAngles kLightOrCameraAngles{
    {kUnchanged, kUnchanged, {kSame, kPlusPi, kPiMinus}, kUnchanged}};

// ---- deformers ------------------------------------------------------------------------
constexpr AxisAngles kHeadingOnXPitchOnY{{kTurnHeading, kTurnPitch, kUnchanged, kUnchanged}};
constexpr AxisAngles kPitchOnY{{kUnchanged, kTurnPitch, kUnchanged, kUnchanged}};
constexpr AxisAngles kBankOnXPitchOnZ{{kTurnBank, kUnchanged, kTurnPitch, kUnchanged}};
constexpr AxisAngles kBankOnY{{kUnchanged, kTurnBank, kUnchanged, kUnchanged}};
constexpr AxisAngles kBankOnX{{kTurnBank, kUnchanged, kUnchanged, kUnchanged}};
constexpr AxisAngles kPitchOnZ{{kUnchanged, kUnchanged, kTurnPitch, kUnchanged}};

constexpr ValueChange kNegate1003[] = {{1003, ValueEdit::NegateFloat, 0}};
// Any other axis still writes the container back, with 1003 as it was.
constexpr AxisChanges kDeformerStrength{kNegate1003, kNegate1003, kNegate1003, Changes{}};

constexpr TypeCorrection kDeformers[] = {
    {sdk::Obend, &kHeadingOnXPitchOnY, &kDeformerStrength},
    {sdk::Oshear, &kHeadingOnXPitchOnY, &kDeformerStrength},
    {sdk::Otwist, &kPitchOnY, &kDeformerStrength},
    {sdk::Otaper, &kPitchOnY, nullptr},
    {sdk::Oshatter, nullptr, nullptr},
    {sdk::Oexplosion, &kBankOnY, nullptr},
    {sdk::Owrap, &kBankOnXPitchOnZ, nullptr},
    {sdk::Owinddeform, &kBankOnXPitchOnZ, nullptr},
    {sdk::Omelt, &kBankOnY, nullptr},
    {sdk::Ospherify, &kBankOnY, nullptr},
};

// The shatter deformer takes its angles from its mode parameter; other values change none.
constexpr Int32 kDeformerMode = 1005;
constexpr ModeAngles kDeformerModes[] = {{1, &kPitchOnZ},
                                         {2, &kPitchOnZ},
                                         {3, &kBankOnX},
                                         {4, &kBankOnY},
                                         {5, &kPitchOnZ}};

// ---- particle emitter and forces --------------------------------------------------------
constexpr AxisAngles kEmitterAngles{{kUnchanged, kUnchanged, kTurnHeading, kUnchanged}};
constexpr AxisAngles kForceAngles{{kUnchanged, kTurnBank, kTurnHeading, kUnchanged}};

constexpr Int32 kForceDirection = 5004;
constexpr ValueChange kForceX[] = {{kForceDirection, ValueEdit::NegateComponent, 0}};
constexpr ValueChange kForceY[] = {{kForceDirection, ValueEdit::NegateComponent, 1}};
constexpr ValueChange kForceZ[] = {{kForceDirection, ValueEdit::NegateComponent, 2}};
// Any other axis still writes the container back, with 5004 as it was.
constexpr AxisChanges kForceChanges{kForceX, kForceY, kForceZ, Changes{}};

constexpr TypeCorrection kParticleAndForces[] = {
    {sdk::Oparticle, &kEmitterAngles, nullptr},
    {sdk::Orattractor, &kForceAngles, &kForceChanges},
    {sdk::Ordeflector, &kForceAngles, &kForceChanges},
    {sdk::Ordestructor, &kForceAngles, &kForceChanges},
    {sdk::Orfriction, &kForceAngles, &kForceChanges},
    {sdk::Orgravitation, &kForceAngles, &kForceChanges},
    {sdk::Orwind, &kForceAngles, &kForceChanges},
};

// ---- sweep -------------------------------------------------------------------------------
constexpr AxisAngles kSweepAngles{
    {kTurnBank, kUnchanged, {kSame, kPlusPi, kSame}, kUnchanged}};
constexpr Int32 kSweepNegatedFloat = 1004;
constexpr Int32 kSweepSpline = 1016;
constexpr Int32 kSplineDataType = sdk::CUSTOMDATATYPE_SPLINE;

// RebuildRotation with a middle: the matrix is read first; the parameter edit
// (with its own undo record) or the mode read comes before the matrix is set,
// and the matrix is not read again.
void TurnWithMiddle(const FlipItDialog& dialog, BaseObject* op, Int32 axis, BaseDocument* doc,
                    const TypeCorrection& row, std::span<const ModeAngles> modes) {
  const RotationState state = dialog.BeginRotation(op);
  const int axisRow = AxisRow(axis);
  if (row.parameters != nullptr) dialog.EditParameters(op, doc, (*row.parameters)[axisRow]);
  const AxisAngles* angles = row.angles;
  if (angles == nullptr) angles = &AnglesForMode(modes, op->GetData().GetInt32(kDeformerMode, 0));
  dialog.EndRotation(op, doc, state, (*angles)[axisRow]);
}

}  // namespace

void FlipItDialog::MirrorPrimitive(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  const Int32 type = op->GetType();
  BaseContainer copy = op->GetData();
  const int axisRow = AxisRow(axis);
  // The orientation is written on every axis, also where it stays.
  const Int32 orientation = ExchangedOrientation(copy.GetInt32(kOrientation, 0), axisRow);
  copy.SetInt32(kOrientation, orientation);
  // Seven types also carry a slice, whose angles depend on the orientation
  // as written.
  if (Contains(kSliceTypes, type) && copy.GetBool(kSliceOn, false))
    ApplyChanges(copy, SliceChanges(axisRow, orientation));
  CommitParameters(op, doc, copy);
}

void FlipItDialog::MirrorSplinePrimitive(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  // The plane is read from a copy that is released unwritten, before the matrix.
  const Int32 plane = op->GetData().GetInt32(kSplinePlane, 0);
  const PlaneAngles& byPlane = kSplinePrimitiveAngles[AxisRow(axis)];
  RebuildRotation(op, doc, (plane >= 0 && plane < 3) ? byPlane[plane] : kUnchanged);
}

void FlipItDialog::MirrorExtrude(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  EditParameters(op, doc, kExtrudeChanges[AxisRow(axis)]);
}

void FlipItDialog::MirrorLathe(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  BaseContainer copy = op->GetData();
  // Both values are read first, on every axis, before one of them is written.
  const Float a = copy.GetFloat(kLatheA, 0.0);
  const Float b = copy.GetFloat(kLatheB, 0.0);
  const Int32 negated = kLatheNegated[AxisRow(axis)];
  if (negated != 0) copy.SetFloat(negated, -(negated == kLatheA ? a : b));
  CommitParameters(op, doc, copy);
}

void FlipItDialog::MirrorArray(BaseObject* op, BaseDocument* doc) const {
  EditParameters(op, doc, kArrayChanges);
  op->Message(sdk::MSG_CHANGE, nullptr);
}

void FlipItDialog::MirrorLightOrCamera(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  RebuildRotation(op, doc, kLightOrCameraAngles[AxisRow(axis)]);
}

void FlipItDialog::MirrorDeformer(BaseObject* op, Int32 axis, BaseDocument* doc,
                                  Int32 type) const {
  // The dispatch hands over only the ten deformer types; any other is left alone.
  const TypeCorrection* row = FindCorrection(kDeformers, type);
  if (row == nullptr) return;
  TurnWithMiddle(*this, op, axis, doc, *row, kDeformerModes);
}

void FlipItDialog::MirrorParticleOrForce(BaseObject* op, Int32 axis, BaseDocument* doc,
                                         Int32 type) const {
  const TypeCorrection* row = FindCorrection(kParticleAndForces, type);
  if (row == nullptr) return;
  TurnWithMiddle(*this, op, axis, doc, *row, {});
}

void FlipItDialog::MirrorSweep(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  // Unlike the other corrections the matrix is set before the container is
  // copied, and the spline data goes to the host's library inside the copy.
  // 1004 is read before the spline data goes to the library, and written after.
  RebuildRotation(op, doc, kSweepAngles[AxisRow(axis)]);
  BaseContainer copy = op->GetData();
  const Float value = copy.GetFloat(kSweepNegatedFloat, 0.0);
  if (sdk::SplineData* spline = copy.GetSplineDataWritable(kSweepSpline, kSplineDataType))
    spline->Mirror();
  copy.SetFloat(kSweepNegatedFloat, -value);
  CommitParameters(op, doc, copy);
}

}  // namespace tavisk
