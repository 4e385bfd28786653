// mirror_object.cpp - the mirroring of one object (matrix, geometry, normals,
// per-type correction, redraw), the two shared steps with which the
// corrections change an object (RebuildRotation and EditParameters), and the
// dispatch from the object's type to its correction.
#include <array>
#include <span>

#include "flipit.h"

namespace tavisk {
namespace {

using sdk::Matrix;
using sdk::UNDOTYPE;

// ---- type tables: exact type identifiers, scanned in stored order ------------------
constexpr std::array<Int32, 12> PrimitiveTypes{
    sdk::Ocone, sdk::Ocylinder, sdk::Osinglepoly, sdk::Oplane, sdk::Odisc, sdk::Opyramid,
    sdk::Ocapsule, sdk::Ooiltank, sdk::Otorus, sdk::Otube, sdk::Ofractal, sdk::Orelief};
constexpr std::array<Int32, 15> SplinePrimitiveTypes{
    sdk::Osplineprofile, sdk::Osplineflower, sdk::Osplineformula, sdk::Osplinetext,
    sdk::Osplinenside, sdk::Ospline4side, sdk::Osplinecircle, sdk::Osplinearc, sdk::Osplinecissoid,
    sdk::Osplinecycloid, sdk::Osplinehelix, sdk::Osplinerectangle, sdk::Osplinestar,
    sdk::Osplinecogwheel, sdk::Osplinecontour};
// A type listed here also needs a row in kDeformers in mirror_types.cpp, because MirrorDeformer
// returns without a change when it finds no row. The particle and force table below depends on
// kParticleAndForces in the same way.
constexpr std::array<Int32, 10> DeformerTypes{
    sdk::Obend, sdk::Oshear, sdk::Otwist, sdk::Otaper, sdk::Oshatter, sdk::Oexplosion, sdk::Owrap,
    sdk::Owinddeform, sdk::Omelt, sdk::Ospherify};
constexpr std::array<Int32, 7> ParticleAndForceTypes{
    sdk::Oparticle, sdk::Orattractor, sdk::Ordeflector, sdk::Ordestructor, sdk::Orfriction,
    sdk::Orgravitation, sdk::Orwind};
// These three share one dispatch row, and CorrectType separates them again by type. A type added
// here without its own case there would be handled as a sweep.
constexpr std::array<Int32, 3> SweepExtrudeLatheTypes{sdk::Osweep, sdk::Oextrude, sdk::Olathe};
constexpr std::array<Int32, 2> LightAndCameraTypes{sdk::Olight, sdk::Ocamera};
constexpr std::array<Int32, 1> ArrayTypes{sdk::Oarray};

// A new enumerator needs a row in kDispatch and a case in CorrectType. The switch there has no
// default, so a value without a case would fall through to the next row and correct nothing.
enum class Correction : std::uint8_t {
  Primitive,
  SplinePrimitive,
  Deformer,
  ParticleOrForce,
  SweepExtrudeOrLathe,
  LightOrCamera,
  Array,
};

struct Dispatch {
  // A view of one of the constant tables above, which live as long as the program, so the row owns
  // nothing.
  std::span<const Int32> types;
  Correction correction;
};
// The first row whose table holds the type decides; no type is in two tables.
constexpr Dispatch kDispatch[] = {
    {PrimitiveTypes, Correction::Primitive},
    {SplinePrimitiveTypes, Correction::SplinePrimitive},
    {DeformerTypes, Correction::Deformer},
    {ParticleAndForceTypes, Correction::ParticleOrForce},
    {SweepExtrudeLatheTypes, Correction::SweepExtrudeOrLathe},
    {LightAndCameraTypes, Correction::LightOrCamera},
    {ArrayTypes, Correction::Array},
};

// ---- transform modes ---------------------------------------------------------------
struct TransformMode {
  Int32 mode;
  bool moves;    // the offset is mirrored
  bool rotates;  // the rotation is mirrored and the per-type correction runs
};
constexpr TransformMode kTransformModes[] = {{kModeMoveAndRotate, true, true},
                                             {kModeMoveOnly, true, false},
                                             {kModeRotateOnly, false, true},
                                             {kModeNone, false, false}};

// Looks the mode up in kTransformModes. A value without a row acts like kModeNone, so it neither
// moves nor rotates the object.
TransformMode FindTransformMode(Int32 mode) {
  for (const TransformMode& row : kTransformModes)
    if (row.mode == mode) return row;
  return {mode, false, false};
}

// The rotation reflected across the plane at right angles to the axis.
constexpr AxisAngles kReflectedRotation{{
    {kNegated, kSame, kNegated},  // X
    {kSame, kNegated, kNegated},  // Y
    {kNegated, kNegated, kSame},  // Z
    kUnchanged,
}};

constexpr Float Vector::*kComponents[] = {&Vector::x, &Vector::y, &Vector::z};

// v brought to the given length; the divisor is the length of an axis of a
// pure rotation (1 within accuracy), never an old length.
Vector Rescaled(const Vector& v, Float length) {
  const Float current = v.GetLength();
  // Avoids dividing by zero. Otherwise the vector is normalised and then stretched: (0.6, 0.8, 0)
  // with length 2 becomes (1.2, 1.6, 0). A requested length of 0 gives a zero vector, so an axis
  // that was scaled to nothing stays that way.
  if (current == 0.0) return v;
  return Vector(v.x / current * length, v.y / current * length, v.z / current * length);
}

}  // namespace

// ---- one object ---------------------------------------------------------------------

void FlipItDialog::MirrorObject(BaseObject* op, BaseDocument* doc) const {
  // An axis value other than X, Y or Z gives component -1 and the unchanged row of
  // kReflectedRotation, so neither the offset nor the rotation is mirrored.
  const Int32 axis = GadgetInt(gadget::kAxis);
  RotationState state = BeginRotation(op);
  const TransformMode mode = FindTransformMode(GadgetInt(gadget::kTransformMode));
  const int component = AxisComponent(axis);
  // Only the saved state changes here; the object keeps its old matrix until EndRotation sets the
  // new one.
  if (mode.moves && component >= 0) state.off.*kComponents[component] *= -1.0;
  // Runs in every mode, so even kModeNone records an undo step and sets a rebuilt matrix. With
  // axis X, angles (0.3, 0.2, 0.1) become (-0.3, 0.2, -0.1).
  EndRotation(op, doc, state, mode.rotates ? kReflectedRotation[AxisRow(axis)] : kUnchanged);

  // Follows the matrix step because a spline below a sweep has its position read again in there,
  // and the signs must act on the position already mirrored.
  if (GadgetFlag(gadget::kMirrorGeometry)) MirrorGeometry(op, axis, doc);
  // Depends on its own flag alone, so normals are reversed even when the geometry step was
  // switched off.
  if (!GadgetFlag(gadget::kKeepNormals)) ReverseNormals(op, doc);
  // Must come after EndRotation: the corrections that turn the object read its matrix afresh and
  // add their angles to the reflected ones. A sweep mirrored on X with bank 0.1 first gets -0.1,
  // then -0.1 + pi.
  if (mode.rotates) CorrectType(op, axis, doc);
  sdk::EventAdd(sdk::EVENT::FORCEREDRAW);
}

void FlipItDialog::ReverseNormals(BaseObject* op, BaseDocument* doc) const {
  sdk::ModelingCommandData command;  // zero-filled; freed with any result array
  if (!op->IsInstanceOf(sdk::Opolygon)) return;
  command.doc = doc;
  command.op = op;
  // Recorded before the command runs, so that undo holds the polygons with their old normals.
  doc->AddUndo(UNDOTYPE::CHANGE, op);
  sdk::SendModelingCommand(sdk::MCOMMAND_REVERSENORMALS, command);
}

// Finds the first table that holds the exact type and runs that correction. A type in no table
// needs nothing beyond the shared steps and passes through unchanged.
void FlipItDialog::CorrectType(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  const Int32 type = op->GetType();
  for (const Dispatch& row : kDispatch) {
    if (!Contains(row.types, type)) continue;
    switch (row.correction) {
      case Correction::Primitive:
        // The skip option affects primitives only. The return below applies either way, so a
        // skipped primitive is not looked up further.
        if (!GadgetFlag(gadget::kSkipPrimitiveCorrection)) MirrorPrimitive(op, axis, doc);
        return;
      case Correction::SplinePrimitive:
        MirrorSplinePrimitive(op, axis, doc);
        return;
      case Correction::Deformer:
        MirrorDeformer(op, axis, doc, type);
        return;
      case Correction::ParticleOrForce:
        MirrorParticleOrForce(op, axis, doc, type);
        return;
      case Correction::SweepExtrudeOrLathe:
        switch (type) {
          case sdk::Oextrude:
            MirrorExtrude(op, axis, doc);
            return;
          case sdk::Olathe:
            MirrorLathe(op, axis, doc);
            return;
          // Only the sweep type gets here, since the table holds just the three types.
          default:
            MirrorSweep(op, axis, doc);
            return;
        }
      case Correction::LightOrCamera:
        MirrorLightOrCamera(op, axis, doc);
        return;
      case Correction::Array:
        // Takes no axis: the array's parameter is negated in the same way whichever axis was
        // chosen.
        MirrorArray(op, doc);
        return;
    }
  }
}

// ---- RebuildRotation ------------------------------------------------------------

RotationState FlipItDialog::BeginRotation(BaseObject* op) const {
  const Matrix m = op->GetMl();
  RotationState state;
  // The rotation order must match the one in EndRotation, or angles taken from the matrix would
  // build a different rotation even with no change applied.
  state.hpb = sdk::MatrixToHPB(m, sdk::ROTATIONORDER::HPB);
  // The angles carry no scale, so the axis lengths are kept apart and put back by EndRotation.
  // Angles, lengths and offset are all that passes from the old matrix to the new one.
  state.lengths = Vector(m.v1.GetLength(), m.v2.GetLength(), m.v3.GetLength());
  state.off = m.off;
  return state;
}

// Negates first and adds pi_ second; the other order would give a different angle. For kPiMinus,
// 0.5 becomes -0.5 + pi, about 2.64. Results are not wrapped into a range.
Vector FlipItDialog::ChangedAngles(const Vector& hpb, const AngleChanges& changes) const {
  const auto apply = [this](Float angle, AngleTerm term) {
    const Float signed_angle = term.negate ? -angle : angle;
    return term.addPi ? signed_angle + pi_ : signed_angle;
  };
  return Vector(apply(hpb.x, changes.h), apply(hpb.y, changes.p), apply(hpb.z, changes.b));
}

void FlipItDialog::EndRotation(BaseObject* op, BaseDocument* doc, const RotationState& state,
                               const AngleChanges& changes) const {
  // Builds a pure rotation with axes of length 1. The offset and the three lengths then come from
  // the state, not from the object, so a caller may alter the state or edit parameters in between.
  Matrix n = sdk::HPBToMatrix(ChangedAngles(state.hpb, changes), sdk::ROTATIONORDER::HPB);
  n.off = state.off;
  n.v1 = Rescaled(n.v1, state.lengths.x);
  n.v2 = Rescaled(n.v2, state.lengths.y);
  n.v3 = Rescaled(n.v3, state.lengths.z);
  doc->AddUndo(UNDOTYPE::CHANGE, op);
  op->SetMl(n);
}

void FlipItDialog::RebuildRotation(BaseObject* op, BaseDocument* doc,
                                   const AngleChanges& changes) const {
  // The plain form for callers with nothing to do between reading and setting. MirrorObject and
  // TurnWithMiddle call the two halves themselves because they have work in the middle.
  EndRotation(op, doc, BeginRotation(op), changes);
}

// ---- EditParameters -------------------------------------------------------------

void FlipItDialog::ApplyChanges(BaseContainer& copy, Changes changes) const {
  // Changes run in table order on the copy, so a later one sees what an earlier one wrote. An
  // empty list leaves the copy as it is.
  for (const ValueChange& change : changes) {
    switch (change.edit) {
      case ValueEdit::NegateFloat:
        copy.SetFloat(change.id, -copy.GetFloat(change.id, 0.0));
        break;
      case ValueEdit::NegateComponent: {
        Vector v = copy.GetVector(change.id, Vector());
        // An operand outside 0 to 2 negates nothing, but the vector is still written back. The
        // check keeps the index inside kComponents.
        if (change.operand >= 0 && change.operand < 3) v.*kComponents[change.operand] *= -1.0;
        copy.SetVector(change.id, v);
        break;
      }
      case ValueEdit::RewriteVector:
        copy.SetVector(change.id, copy.GetVector(change.id, Vector()));
        break;
      case ValueEdit::CrossPiMinus:
      case ValueEdit::NegatePair:
      case ValueEdit::RewritePair: {
        // Both values are read before either is written.
        const Float a = copy.GetFloat(change.id, 0.0);
        const Float b = copy.GetFloat(change.operand, 0.0);
        const bool cross = change.edit == ValueEdit::CrossPiMinus;
        const bool negate = change.edit == ValueEdit::NegatePair;
        // Crossing keeps a range in order, because a <= b gives pi - b <= pi - a. A slice from 0
        // to pi/2 becomes pi/2 to pi.
        copy.SetFloat(change.id, cross ? pi_ - b : negate ? -a : a);
        copy.SetFloat(change.operand, cross ? pi_ - a : negate ? -b : b);
        break;
      }
    }
  }
}

void FlipItDialog::CommitParameters(BaseObject* op, BaseDocument* doc,
                                    const BaseContainer& copy) const {
  // The undo record comes before SetData, so that it captures the old parameters. Until this point
  // callers have worked only on their copy, and the object is untouched.
  doc->AddUndo(UNDOTYPE::CHANGE, op);
  op->SetData(copy, true);
}

// Applies all changes to one copy and commits once, giving a single undo record. The commit also
// happens for an empty list, which the deformer and force tables use for an unknown axis.
void FlipItDialog::EditParameters(BaseObject* op, BaseDocument* doc, Changes changes) const {
  BaseContainer copy = op->GetData();
  ApplyChanges(copy, changes);
  CommitParameters(op, doc, copy);
}

}  // namespace tavisk
