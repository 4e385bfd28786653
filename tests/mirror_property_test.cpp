// mirror_property_test.cpp - properties of a whole mirror run over random
// hierarchies: every point lands on the reflection of where it was, a closed
// mesh keeps its outward normals, mirroring twice restores, and one undo
// restores the scene exactly.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {

// Builds random scenes as JSON text, presses the mirror button through the options dialog, and
// compares the result with values worked out here or with a second document loaded from the same
// text. The matrix helpers carry points into the coordinates of the mirrored object's parent,
// where the reflection plane is fixed. The fixture draws matrices, points and axes from one
// generator, so an added or moved draw changes the scenes after it. A scene must be loaded before
// it is measured or pressed.
constexpr int kScenes = 12;

TaviskVector Apply(const TaviskMatrix& m, const TaviskVector& p) {
  return {m.off.x + p.x * m.v1.x + p.y * m.v2.x + p.z * m.v3.x,
          m.off.y + p.x * m.v1.y + p.y * m.v2.y + p.z * m.v3.y,
          m.off.z + p.x * m.v1.z + p.y * m.v2.z + p.z * m.v3.z};
}

// Leaves off out, because an axis vector turns and scales but does not shift; Compose would add
// a's offset to its axes if it sent them through Apply.
TaviskVector Linear(const TaviskMatrix& m, const TaviskVector& v) {
  return {v.x * m.v1.x + v.y * m.v2.x + v.z * m.v3.x, v.x * m.v1.y + v.y * m.v2.y + v.z * m.v3.y,
          v.x * m.v1.z + v.y * m.v2.z + v.z * m.v3.z};
}

// a after b.
TaviskMatrix Compose(const TaviskMatrix& a, const TaviskMatrix& b) {
  return {Apply(a, b.off), Linear(a, b.v1), Linear(a, b.v2), Linear(a, b.v3)};
}

// The object's matrix in the coordinates of `top`'s parent.
TaviskMatrix Above(const host::Object* op, const host::Object* top) {
  // Starts from op's own matrix and puts each parent's in front until top's is included, so op ==
  // top gives just top's matrix. op must be top or lie below it, or the walk reaches a null
  // parent.
  TaviskMatrix m = op->state.ml;
  for (const host::Object* at = op; at != top; at = at->up()) m = Compose(at->up()->state.ml, m);
  return m;
}

TaviskVector Reflected(TaviskVector v, std::int32_t axis) {
  (axis == 5000 ? v.x : axis == 5001 ? v.y : v.z) *= -1.0;
  return v;
}

// A cube of points with outward quads, to be placed by the object's matrix.
constexpr char kCubeMesh[] = R"("points": [[-1, -1, -1], [1, -1, -1], [1, 1, -1], [-1, 1, -1],
    [-1, -1, 1], [1, -1, 1], [1, 1, 1], [-1, 1, 1]],
  "polygons": [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [2, 3, 7, 6], [1, 2, 6, 5],
               [0, 4, 7, 3]])";

class PropertyTest : public InProcessTest {
 protected:
  void SetUp() override {
    InProcessTest::SetUp();
    dlg_ = Options();
  }

  std::string RandomMatrix() {
    std::uniform_real_distribution<double> angle(-3.1, 3.1), scale(0.5, 2.0), off(-5.0, 5.0);
    return MatrixJson(MatrixOf({angle(random_), angle(random_), angle(random_)},
                               {scale(random_), scale(random_), scale(random_)},
                               {off(random_), off(random_), off(random_)}));
  }

  // A random polygon object with random children, `depth` levels deep.
  std::string RandomObject(int depth, int& counter) {
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    // counter is shared by reference and goes up before the children are built, so names are
    // unique and run depth first: O0, then its first child O1.
    std::string out = R"({"name": "O)" + std::to_string(counter++) +
                      R"(", "type": "polygon", "matrix": )" + RandomMatrix() + R"(, "points": [)";
    for (int i = 0; i < 4; ++i)
      out += (i ? ", [" : "[") + Num(coordinate(random_)) + ", " + Num(coordinate(random_)) +
             ", " + Num(coordinate(random_)) + "]";
    out += R"(], "polygons": [[0, 1, 2], [0, 2, 3]])";
    if (depth > 0) {
      out += R"(, "children": [)";
      const int children = std::uniform_int_distribution<int>(1, 3)(random_);
      for (int c = 0; c < children; ++c) out += (c ? ", " : "") + RandomObject(depth - 1, counter);
      out += "]";
    }
    return out + "}";
  }

  // Parent P (never mirrored) holding the selected top object O0.
  std::string RandomScene() {
    int counter = 0;
    // Depth 0 gives O0 alone; depth 3, with one to three children per object, gives 4 to 40
    // objects.
    const int depth = std::uniform_int_distribution<int>(0, 3)(random_);
    return R"({"objects": [{"name": "P", "type": "null", "matrix": )" + RandomMatrix() +
           R"(, "children": [)" + RandomObject(depth, counter) +
           R"(]}], "selection": ["O0"], "active": "O0"})";
  }

  std::int32_t RandomAxis() {
    const std::int32_t axis = 5000 + std::uniform_int_distribution<int>(0, 2)(random_);
    EXPECT_TRUE(host().choose(dlg_, kAxis, axis));
    return axis;
  }

  // Every point of O0's hierarchy in P's coordinates, depth first.
  std::vector<TaviskVector> PointsInP() {
    const host::Object* top = Obj("O0");
    std::vector<TaviskVector> out;
    for (const host::Object* op : doc().all()) {
      bool below = false;
      // Climbs to the root to see whether top is on the way. This leaves P out and keeps to the
      // objects Above can handle.
      for (const host::Object* at = op; at != nullptr; at = at->up()) below |= at == top;
      if (!below) continue;
      const TaviskMatrix m = Above(op, top);
      for (const TaviskVector& p : op->state.points) out.push_back(Apply(m, p));
    }
    return out;
  }

  void Press() { ASSERT_TRUE(host().click(dlg_, kMirror)); }

  // Fixed seed. Googletest builds a new fixture for each test, so each one starts the same
  // sequence whichever tests ran before.
  std::mt19937 random_{20211026};
  host::Dialog* dlg_ = nullptr;
};

TEST_F(PropertyTest, EveryPointLandsOnItsReflectionInTheParentsPlane) {
  for (int scene = 0; scene < kScenes; ++scene) {
    LoadScene(doc(), RandomScene());
    const std::int32_t axis = RandomAxis();
    const std::vector<TaviskVector> before = PointsInP();
    Press();
    // Mirroring in place keeps the order of objects and points, so index i means the same point in
    // both lists.
    const std::vector<TaviskVector> after = PointsInP();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
      ExpectNear(after[i], Reflected(before[i], axis), 1e-9,
                 "scene " + std::to_string(scene) + " point " + std::to_string(i));
  }
}

// Adds up the signed tetrahedra between the origin and each triangle, each a sixth of a triple
// product. Outward faces give a positive total, inward ones a negative; the cube mesh under an
// identity matrix gives 8. An open mesh would make the total depend on the origin.
double SignedVolume(const host::Object* op, const host::Object* top) {
  const TaviskMatrix m = Above(op, top);
  std::vector<TaviskVector> p;
  for (const TaviskVector& v : op->state.points) p.push_back(Apply(m, v));
  double volume = 0.0;
  const auto triple = [](const TaviskVector& a, const TaviskVector& b, const TaviskVector& c) {
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
           a.z * (b.x * c.y - b.y * c.x);
  };
  for (const host::Polygon& q : op->state.polygons) {
    volume += triple(p[q.a], p[q.b], p[q.c]);
    if (q.d != q.c) volume += triple(p[q.a], p[q.c], p[q.d]);
  }
  return volume / 6.0;
}

TEST_F(PropertyTest, ClosedMeshKeepsOutwardNormalsUnlessTheyAreKept) {
  for (const bool keep : {false, true}) {
    ASSERT_TRUE(host().check(dlg_, kKeepNormals, keep));
    for (int scene = 0; scene < kScenes / 2; ++scene) {
      LoadScene(doc(), R"({"objects": [{"name": "P", "type": "null", "matrix": )" +
                           RandomMatrix() + R"(, "children": [{"name": "O0", "type": "polygon",
                           "matrix": )" + RandomMatrix() + ", " + kCubeMesh +
                           R"(}]}], "selection": ["O0"]})");
      RandomAxis();
      const host::Object* cube = Obj("O0");
      // With the cube as its own top the volume is taken in P's coordinates, so P's random matrix
      // plays no part.
      const double before = SignedVolume(cube, cube);
      ASSERT_GT(before, 0.0);
      Press();
      const double after = SignedVolume(cube, cube);
      // Reflection keeps the size of the volume. The tolerance is relative because the random
      // scales vary that size widely.
      EXPECT_NEAR(std::abs(after), before, 1e-9 * before);
      // Reflected points alone turn the faces inward, so the volume stays positive only if the
      // polygons are reversed too. With kKeepNormals checked they are not, and the sign flips.
      EXPECT_EQ(after > 0.0, !keep) << "scene " << scene;
    }
  }
}

TEST_F(PropertyTest, MirroringTwiceRestoresTheHierarchy) {
  for (int scene = 0; scene < kScenes; ++scene) {
    const std::string text = RandomScene();
    LoadScene(doc(), text);
    host::Document start;
    LoadScene(start, text);
    RandomAxis();
    Press();
    Press();
    const std::vector<host::Object*> now = doc().all();
    const std::vector<host::Object*> then = start.all();
    ASSERT_EQ(now.size(), then.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
      ExpectNear(now[i]->state.ml, then[i]->state.ml, 1e-12, now[i]->state.name);
      EXPECT_TRUE(now[i]->state.points.size() == then[i]->state.points.size());
      for (std::size_t k = 0; k < now[i]->state.points.size(); ++k)
        EXPECT_TRUE(host::identical(now[i]->state.points[k], then[i]->state.points[k]));
      const auto& polygons = now[i]->state.polygons;
      ASSERT_EQ(polygons.size(), then[i]->state.polygons.size());
      for (std::size_t k = 0; k < polygons.size(); ++k) {
        const host::Polygon& a = polygons[k];
        const host::Polygon& b = then[i]->state.polygons[k];
        // Corners must match one by one; the same loop started from another corner fails.
        EXPECT_TRUE(a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d);
      }
    }
  }
}

TEST_F(PropertyTest, OneUndoRestoresTheSceneExactly) {
  for (int scene = 0; scene < kScenes; ++scene) {
    const std::string text = RandomScene();
    LoadScene(doc(), text);
    host::Document start;
    LoadScene(start, text);
    RandomAxis();
    // Odd scenes mirror a clone and even ones the object itself, six of each, so undo is tried on
    // both paths.
    ASSERT_TRUE(host().check(dlg_, kDuplicate, scene % 2 == 1));
    Press();
    // Without this, a press that changed nothing would pass the undo check.
    ASSERT_FALSE(doc().same_as(start));
    ASSERT_TRUE(doc().undo());
    EXPECT_TRUE(doc().same_as(start)) << "scene " << scene;
  }
}

}  // namespace
}  // namespace tavisk_test
