// mirror_geometry.cpp - the geometry step of mirroring one object: points,
// the lattice of a free-form deformation object, spline tangents, and the
// extra half turn of a spline below a sweep object, all in the object's own
// coordinates.
#include <algorithm>

#include "flipit.h"

namespace tavisk {
namespace {

using sdk::Int;
using sdk::UNDOTYPE;

constexpr Float Vector::*kComponents[] = {&Vector::x, &Vector::y, &Vector::z};

// One entry of tag data 5617: the two tangent vectors of a spline point.
struct Tangent {
  Vector left;
  Vector right;
};
static_assert(sizeof(Vector) == 24 && sizeof(Tangent) == 48,
              "tag data is read in the host's layout");

// A spline below a sweep object turns half about its parent's axis: its
// position takes these signs, then its points and tangents are mirrored
// across the two axes in the order given.
struct SweepChildTurn {
  Int32 axis;
  Vector positionSigns;
  Int32 passes[2];
};
constexpr SweepChildTurn kSweepChildTurns[] = {
    {kAxisX, {-1.0, -1.0, 1.0}, {kAxisX, kAxisY}},
    {kAxisZ, {1.0, -1.0, -1.0}, {kAxisZ, kAxisY}},
};

// ---- lattice ------------------------------------------------------------------------
// Parameters with the grid counts along X, Y and Z.
constexpr Int32 kLatticeCounts[3] = {1001, 1002, 1003};

// Grid directions (0 x, 1 y, 2 z) of the outer, middle and inner loop; the
// inner loop runs along the mirror axis.
struct LatticeWalk {
  int outer;
  int middle;
  int inner;
};
constexpr LatticeWalk kLatticeWalks[3] = {{2, 1, 0}, {2, 0, 1}, {1, 0, 2}};

// a * k, or limit when the product would reach it (a, k >= 0, limit > 0):
// grid arithmetic that large counts cannot wrap around.
Int ProductBelow(Int a, Int k, Int limit) {
  if (k != 0 && a > (limit - 1) / k) return limit;
  return a * k;
}

// The lattice being mirrored: its point data and where undo records go.
struct Lattice {
  Vector* points;
  Int size;
  int component;
  BaseObject* op;
  BaseDocument* doc;

  // Every single coordinate write is recorded first.
  void Write(Float& coordinate, Float value) const {
    doc->AddUndo(UNDOTYPE::CHANGE, op);
    coordinate = value;
  }
  void TakeMirrored(Vector& target, const Vector& source) const {
    for (int c = 0; c < 3; ++c) {
      const Float value = source.*kComponents[c];
      Write(target.*kComponents[c], c == component ? -value : value);
    }
  }
};

// One line of the grid along the axis: count points from base, stride apart.
// Points i and j = count - 1 - i trade places; a middle point is negated in
// place.  Pairs or points beyond the data are skipped, and the loop starts at
// the first pair whose partner lies inside, so that grid counts larger than
// the data cost no time.
void MirrorLatticeLine(const Lattice& lattice, Int base, Int stride, Int count) {
  const Int reach = (lattice.size - 1 - base) / stride;  // offsets that stay inside
  for (Int k = std::max<Int>(0, count - 1 - reach); 2 * k < count - 1; ++k) {
    Vector& first = lattice.points[base + stride * k];
    Vector& second = lattice.points[base + stride * (count - 1 - k)];
    const Vector a = first;
    const Vector b = second;
    lattice.TakeMirrored(first, b);
    lattice.TakeMirrored(second, a);
  }
  if (count % 2 == 0) return;
  const Int middle = (count - 1) / 2;
  if (ProductBelow(stride, middle, lattice.size - base) >= lattice.size - base) return;
  Float& coordinate = lattice.points[base + stride * middle].*kComponents[lattice.component];
  lattice.Write(coordinate, -coordinate);
}

// Walks the lines along the axis in the loop order of kLatticeWalks.  Indices
// grow with every loop variable, so a line or a slice that starts beyond the
// data ends its loop: nothing after it lies inside either.
void MirrorLatticeGrid(const Lattice& lattice, const Int counts[3]) {
  if (counts[0] <= 0 || counts[1] <= 0 || counts[2] <= 0) return;
  const Int strides[3] = {1, counts[0], counts[0] * counts[1]};  // counts < 2^31
  const LatticeWalk& walk = kLatticeWalks[lattice.component];
  for (Int o = 0; o < counts[walk.outer]; ++o) {
    const Int slice = ProductBelow(strides[walk.outer], o, lattice.size);
    if (slice >= lattice.size) return;
    for (Int m = 0; m < counts[walk.middle]; ++m) {
      const Int base = slice + ProductBelow(strides[walk.middle], m, lattice.size);
      if (base >= lattice.size) break;
      MirrorLatticeLine(lattice, base, strides[walk.inner], counts[walk.inner]);
    }
  }
}

void SendPointsChanged(BaseObject* op, Int32 count) {
  sdk::PointsChangedRecord record;
  record.old_cnt = count;
  record.new_cnt = count;
  op->Message(sdk::MSG_POINTS_CHANGED, &record);
}

}  // namespace

void FlipItDialog::MirrorGeometry(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  // A free-form deformation object holds its lattice in its point data: it
  // gets the lattice step, never the point step.
  if (op->IsInstanceOf(sdk::Opoint) && !op->IsInstanceOf(sdk::Offd)) MirrorPoints(op, axis);
  if (op->IsInstanceOf(sdk::Offd)) MirrorLattice(op, axis, doc);
  if ((op->GetInfo() & sdk::OBJECT_ISSPLINE) == 0) return;
  MirrorTangents(op, axis, doc);

  BaseObject* const parent = op->GetUp();
  if (parent == nullptr || parent->GetType() != sdk::Osweep) return;
  for (const SweepChildTurn& turn : kSweepChildTurns) {
    if (turn.axis != axis) continue;
    const Vector v = op->GetRelPos();
    const Vector s = turn.positionSigns;
    const Vector turned(v.x * s.x, v.y * s.y, v.z * s.z);
    doc->AddUndo(UNDOTYPE::CHANGE, op);
    op->SetRelPos(turned);
    for (const Int32 pass : turn.passes) {
      MirrorPoints(op, pass);
      MirrorTangents(op, pass, doc);
    }
    return;
  }
}

void FlipItDialog::MirrorPoints(BaseObject* op, Int32 axis) const {
  const Int32 count = op->GetTagDataCount(sdk::Tpoint);
  auto* const points = static_cast<Vector*>(op->GetTagDataW(sdk::Tpoint, 0));
  const int component = AxisComponent(axis);
  if (count > 0 && points != nullptr && component >= 0) {
    for (Int32 i = 0; i < count; ++i) points[i].*kComponents[component] *= -1.0;
  }
  SendPointsChanged(op, count);
}

void FlipItDialog::MirrorTangents(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  const Int32 count = op->GetTagDataCount(sdk::Ttangent);
  if (count <= 0) return;
  auto* const tangents = static_cast<Tangent*>(op->GetTagDataW(sdk::Ttangent, 0));
  if (tangents == nullptr) return;
  const int component = AxisComponent(axis);
  if (component < 0) return;
  for (Int32 i = 0; i < count; ++i) {
    doc->AddUndo(UNDOTYPE::CHANGE, op);
    tangents[i].left.*kComponents[component] *= -1.0;
    tangents[i].right.*kComponents[component] *= -1.0;
  }
}

void FlipItDialog::MirrorLattice(BaseObject* op, Int32 axis, BaseDocument* doc) const {
  const Int32 count = op->GetTagDataCount(sdk::Tpoint);
  auto* const points = static_cast<Vector*>(op->GetTagDataW(sdk::Tpoint, 0));
  const BaseContainer data = op->GetData();  // only read, never written back
  const Int counts[3] = {data.GetInt32(kLatticeCounts[0], 0), data.GetInt32(kLatticeCounts[1], 0),
                         data.GetInt32(kLatticeCounts[2], 0)};
  const int component = AxisComponent(axis);
  if (count > 0 && points != nullptr && component >= 0)
    MirrorLatticeGrid({points, count, component, op, doc}, counts);
  SendPointsChanged(op, count);
}

}  // namespace tavisk
