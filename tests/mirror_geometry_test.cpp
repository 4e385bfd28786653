// mirror_geometry_test.cpp - the geometry step: points, free-form
// deformation lattices (exchanges, middles, grids larger than their data),
// spline tangents and the extra turn of a spline below a sweep object.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {

// The separator goes in front of each entry but the first, so an empty list gives "[]" and the
// result is valid JSON for any size.
std::string PointsJson(const std::vector<TaviskVector>& points) {
  std::string out = "[";
  for (std::size_t i = 0; i < points.size(); ++i)
    out += (i ? ", [" : "[") + Num(points[i].x) + ", " + Num(points[i].y) + ", " +
           Num(points[i].z) + "]";
  return out + "]";
}

// The three counts go into parameters 1001 to 1003 as given and are not checked against
// points.size(). The cases below rely on that to describe grids larger than their data.
std::string LatticeJson(const std::vector<TaviskVector>& points, long nx, long ny, long nz) {
  return R"({"objects": [{"name": "F", "type": "ffd", "points": )" + PointsJson(points) +
         R"(, "params": {"1001": {"int": )" + std::to_string(nx) + R"(}, "1002": {"int": )" +
         std::to_string(ny) + R"(}, "1003": {"int": )" + std::to_string(nz) + "}}}]}";
}

// The sizes are compared first, so the loop never indexes past the end of b.
bool Same(const std::vector<TaviskVector>& a, const std::vector<TaviskVector>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!host::identical(a[i], b[i])) return false;
  return true;
}

class GeometryTest : public InProcessTest {
 protected:
  // Clearing the journal first makes the counts and messages read afterwards belong to this one
  // call. The group adds an "undo: start" and an "undo: end" entry around whatever the step
  // records.
  void Geometry(const char* name, std::int32_t axis) {
    ClearJournal();
    InGroup([&](sdk::BaseDocument* d) { Flip().MirrorGeometry(Sdk(name), axis, d); });
  }
  // Matching on the prefix leaves out the start and end entries of the undo group, so an untouched
  // object counts as 0.
  std::size_t Changes() {
    const std::vector<std::string> u = Undo();
    return std::size_t(std::count_if(u.begin(), u.end(), [](const std::string& s) {
      return s.rfind("CHANGE", 0) == 0;
    }));
  }
  std::vector<TaviskVector>& Points(const char* name) { return Obj(name)->state.points; }
};

// Axis 5001 negates Y in place, so 5.5 becomes -5.5 and -0.25 becomes 0.25. The point pass reports
// itself through one message, whose two middle numbers here equal the point count, and adds no
// CHANGE record.
TEST_F(GeometryTest, PointObjectNegatesOneComponentWithoutUndoRecords) {
  LoadScene(doc(), R"({"objects": [{"name": "P", "type": "polygon",
    "points": [[1, 2, 3], [-4, 5.5, 6], [0, -0.25, 9]], "polygons": [[0, 1, 2]]}]})");
  Geometry("P", 5001);
  EXPECT_TRUE(Same(Points("P"), {{1, -2, 3}, {-4, -5.5, 6}, {0, 0.25, 9}}));
  EXPECT_EQ(Changes(), 0u);
  EXPECT_EQ(Texts(host(), "message"), std::vector<std::string>{"1 P 3 3 1"});
  // Any other axis changes no point, and the message still goes out.
  Geometry("P", 4999);
  // The scene was not reloaded, so the expected points are still those left by the first pass.
  EXPECT_TRUE(Same(Points("P"), {{1, -2, 3}, {-4, -5.5, 6}, {0, 0.25, 9}}));
  EXPECT_EQ(Texts(host(), "message"), std::vector<std::string>{"1 P 3 3 1"});
  // A point object without points still hears that its points changed.
  LoadScene(doc(), R"({"objects": [{"name": "E", "type": "polygon"}]})");
  Geometry("E", 5001);
  EXPECT_EQ(Texts(host(), "message"), std::vector<std::string>{"1 E 0 0 1"});
}

TEST_F(GeometryTest, OtherObjectsAreLeftAlone) {
  LoadScene(doc(), R"({"objects": [{"name": "N", "type": "null"}]})");
  Geometry("N", 5000);
  EXPECT_EQ(Changes(), 0u);
  EXPECT_TRUE(Texts(host(), "message").empty());
  EXPECT_TRUE(Texts(host(), "tagdata").empty());
}

// ---- lattices -------------------------------------------------------------------
struct LatticeCase {
  const char* name;
  std::int32_t axis;
  long nx, ny, nz;
  std::vector<TaviskVector> before, after;
  // One CHANGE record is expected per coordinate written: an exchanged pair costs 6, a middle
  // point that is merely negated costs 1.
  std::size_t changes;
};
// GoogleTest finds this overload by argument lookup and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const LatticeCase& c, std::ostream* os) { *os << c.name; }

// The coordinates differ from point to point, so a swap of the wrong points or a sign on the wrong
// component shows. The 0.0 in the middle point turns into -0.0 across Y.
const std::vector<TaviskVector> kRow = {{1.5, 2.25, -0.75}, {0.5, 0.0, 1.0}, {-1.25, 4.5, 3.75}};

// Points are stored with X running fastest. In the first case points 0 and 2 trade places and the
// X of each is negated, so -1.25 arrives at index 0 as 1.25. That is 6 writes, and the middle
// point's X makes 7. With four points along X but three stored, partner 3 of point 0 does not
// exist, so points 1 and 2 alone are exchanged, for 6 writes.
const LatticeCase kLatticeCases[] = {
    {"RowAcrossXExchangesTheEnds", 5000, 3, 1, 1, kRow,
     {{1.25, 4.5, 3.75}, {-0.5, 0.0, 1.0}, {-1.5, 2.25, -0.75}}, 7},
    {"RowAcrossYNegatesEachMiddle", 5001, 3, 1, 1, kRow,
     {{1.5, -2.25, -0.75}, {0.5, -0.0, 1.0}, {-1.25, -4.5, 3.75}}, 3},
    {"RowAcrossZNegatesEachMiddle", 5002, 3, 1, 1, kRow,
     {{1.5, 2.25, 0.75}, {0.5, 0.0, -1.0}, {-1.25, 4.5, -3.75}}, 3},
    {"EvenColumnAcrossZExchangesPairs", 5002, 1, 1, 4,
     {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
     {{3, 3, -3}, {2, 2, -2}, {1, 1, -1}, {0, 0, -0.0}}, 12},
    // Four points along X but three in the data: the outer pair is skipped.
    {"CountBeyondTheDataSkipsOuterPairs", 5000, 4, 1, 1, kRow,
     {{1.5, 2.25, -0.75}, {1.25, 4.5, 3.75}, {-0.5, 0.0, 1.0}}, 6},
    // A 2 x 2 grid across Y with three points: the line x = 1 reaches index 3.
    {"LineBeyondTheDataIsSkipped", 5001, 2, 2, 1, kRow,
     {{-1.25, -4.5, 3.75}, {0.5, 0.0, 1.0}, {1.5, -2.25, -0.75}}, 6},
    {"MissingCountsWalkNothing", 5000, 0, 0, 0, kRow, kRow, 0},
    {"NoPointsStillSendsTheMessage", 5000, 3, 1, 1, {}, {}, 0},
    {"OtherAxisWalksNothingButSendsTheMessage", 4999, 3, 1, 1, kRow, kRow, 0},
    // Counts whose product wraps 64 bits: nothing inside but index 0's line.
    {"HugeCountsCostNothing", 5000, 2147483647, 2147483647, 2147483647, kRow, kRow, 0},
    {"HugeCountsAcrossZ", 5002, 2147483647, 2147483647, 2147483647, kRow, kRow, 0},
};

class LatticeTest : public GeometryTest, public ::testing::WithParamInterface<LatticeCase> {};

TEST_P(LatticeTest, ExchangesPartnersAcrossTheAxis) {
  const LatticeCase& c = GetParam();
  LoadScene(doc(), LatticeJson(c.before, c.nx, c.ny, c.nz));
  Geometry("F", c.axis);
  EXPECT_TRUE(Same(Points("F"), c.after)) << host::save_scene(doc());
  EXPECT_EQ(Changes(), c.changes);
  // The lattice never goes through the point step: one message, after it.
  const std::string n = std::to_string(c.before.size());
  const std::string message = "1 F " + n + " " + n + " 1";
  // Comparing the whole list demands exactly one message, even in the cases that change no point.
  EXPECT_EQ(Texts(host(), "message"), std::vector<std::string>{message});
  const std::vector<std::string> e = Entries(host(), {"undo", "message"});
  // The last entry is "undo: end", so the one before it has to be the message, after every CHANGE
  // record.
  EXPECT_EQ(e[e.size() - 2], "message: " + message);
}

INSTANTIATE_TEST_SUITE_P(Lattices, LatticeTest, ::testing::ValuesIn(kLatticeCases),
                         ByName());

// A 2 x 1 x 1 lattice is a single pair. Point 0 receives (4, 5, 6) with X negated and point 1
// receives (1, 2, 3) likewise, which makes 3 + 3 recorded writes.
TEST_F(GeometryTest, EveryCoordinateWriteOfAnExchangeIsRecordedFirst) {
  LoadScene(doc(), LatticeJson({{1, 2, 3}, {4, 5, 6}}, 2, 1, 1));
  Geometry("F", 5000);
  EXPECT_EQ(Changes(), 6u);
  EXPECT_TRUE(Same(Points("F"), {{-4, 5, 6}, {-1, 2, 3}}));
}

// The sizes 2, 3 and 5 cover an even count, where each point has a partner, and odd counts, where
// a middle layer is negated in place. Negation and exchange do not round, so the comparison needs
// no tolerance.
TEST_F(GeometryTest, MirroringALatticeTwiceRestoresItExactly) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
  std::vector<TaviskVector> points(2 * 3 * 5);
  for (TaviskVector& p : points) p = {coordinate(random), coordinate(random), coordinate(random)};
  LoadScene(doc(), LatticeJson(points, 2, 3, 5));
  for (const std::int32_t axis : {5000, 5001, 5002}) {
    Geometry("F", axis);
    // Without this check a step that did nothing at all would pass the restore test.
    EXPECT_FALSE(Same(Points("F"), points)) << axis;
    Geometry("F", axis);
    EXPECT_TRUE(Same(Points("F"), points)) << axis;
  }
}

// ---- tangents and the sweep child ----------------------------------------------------
std::string SplineJson(const std::string& parentType) {
  // The first three numbers of a tangent become its vector a and the last three its vector b. The
  // second tangent is the first one negated, and the object's own offset is separate from its
  // points.
  return R"({"objects": [{"name": "Up", "type": ")" + parentType + R"(", "children": [
    {"name": "S", "type": "spline", "matrix": {"off": [1, 2, 3]},
     "points": [[1, 2, 3], [4, 5, 6]],
     "tangents": [[1, 2, 3, 4, 5, 6], [-1, -2, -3, -4, -5, -6]]}]}]})";
}

// One record covers both vectors of a tangent, so four tangents give 4 records, not 8. The
// all-zero tangent gets its record too.
TEST_F(GeometryTest, TangentsAcrossZGetOneUndoRecordEach) {
  LoadScene(doc(), R"({"objects": [{"name": "S", "type": "spline",
    "tangents": [[1, 2, 3, 4, 5, 6], [0.5, 0, -1, 2, 2, 2], [0, 0, 0, 0, 0, 0],
                 [9, 8, 7, 6, 5, 4]]}]})");
  Geometry("S", 5002);
  const auto& t = Obj("S")->state.tangents;
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].a.z, -3.0);
  EXPECT_EQ(t[0].b.z, -6.0);
  EXPECT_EQ(t[1].a.z, 1.0);
  EXPECT_EQ(t[3].b.z, -4.0);
  EXPECT_EQ(t[3].a.x, 9.0);
  EXPECT_EQ(Changes(), 4u);
  const std::vector<std::string> e = Entries(host(), {"undo", "tagdata"});
  // Tagdata entries are collected as well, so one that fell among or after the tangent records
  // would break this match.
  EXPECT_EQ(std::vector<std::string>(e.end() - 5, e.end()),
            (std::vector<std::string>{"undo: CHANGE S", "undo: CHANGE S", "undo: CHANGE S",
                                      "undo: CHANGE S", "undo: end"}));
  // Each record came before its tangent's change: undo brings all back.
  ASSERT_TRUE(doc().undo());
  // The object is looked up again here instead of reading through t, which was bound before the
  // undo.
  EXPECT_EQ(Obj("S")->state.tangents[0].a.z, 3.0);
  EXPECT_EQ(Obj("S")->state.tangents[0].b.z, 6.0);
  EXPECT_EQ(Obj("S")->state.tangents[3].b.z, 4.0);
  // Any other axis writes no tangent and adds no record.
  Geometry("S", 4999);
  EXPECT_EQ(Changes(), 0u);
  EXPECT_EQ(Obj("S")->state.tangents[0].a.z, 3.0);
}

struct SweepCase {
  const char* name;
  const char* parent;
  std::int32_t axis;
  TaviskVector position;
  TaviskVector firstPoint;    // from (1, 2, 3)
  TaviskVector firstTangent;  // from (1, 2, 3) of the first vector
  // With a turn, 7 is made of 2 tangents in the mirror pass, 1 position, and 2 tangents in each of
  // the two extra passes. Without one, the 2 tangents of the mirror pass remain.
  std::size_t changes;
  std::size_t messages;
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

// Across X, the point (1, 2, 3) first becomes (-1, 2, 3). The half turn about Z then negates X and
// Y, giving (1, -2, 3). Across Z, the turn about X negates Y and Z and ends at the same point. The
// position takes part in the turn but not in the mirror pass, so it goes from (1, 2, 3) to (-1,
// -2, 3) or (1, -2, -3).
const SweepCase kSweepCases[] = {
    {"SweepAcrossXTurnsAboutZ", "sweep", 5000, {-1, -2, 3}, {1, -2, 3}, {1, -2, 3}, 7, 3},
    {"SweepAcrossZTurnsAboutX", "sweep", 5002, {1, -2, -3}, {1, -2, 3}, {1, -2, 3}, 7, 3},
    {"SweepAcrossYHasNoTurn", "sweep", 5001, {1, 2, 3}, {1, -2, 3}, {1, -2, 3}, 2, 1},
    {"OtherParentHasNoTurn", "null", 5000, {1, 2, 3}, {-1, 2, 3}, {-1, 2, 3}, 2, 1},
};

class SweepChildTest : public GeometryTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SweepChildTest, SplineBelowASweepTurnsHalfAboutItsParentsAxis) {
  const SweepCase& c = GetParam();
  LoadScene(doc(), SplineJson(c.parent));
  Geometry("S", c.axis);
  host::Object* s = Obj("S");
  // A tolerance of 0.0 is enough because the expected results differ from the input in sign alone.
  ExpectNear(s->state.ml.off, c.position, 0.0, "position");
  ExpectNear(s->state.points[0], c.firstPoint, 0.0, "point");
  ExpectNear(s->state.tangents[0].a, c.firstTangent, 0.0, "tangent");
  // The tangent's b.x starts as 4 and its a.x as 1, so the factor 4 holds as long as both vectors
  // get the same sign changes.
  EXPECT_EQ(s->state.tangents[0].b.x, c.firstTangent.x * 4);
  EXPECT_EQ(Changes(), c.changes);
  EXPECT_EQ(Texts(host(), "message").size(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(Sweep, SweepChildTest, ::testing::ValuesIn(kSweepCases),
                         ByName());

TEST_F(GeometryTest, SweepChildPositionIsRecordedBeforeItIsSet) {
  LoadScene(doc(), SplineJson("sweep"));
  Geometry("S", 5000);
  const std::vector<std::string> e = Entries(host(), {"undo", "set"});
  const auto at = std::find(e.begin(), e.end(), "set: position S");
  ASSERT_NE(at, e.end());
  // Stepping back one entry is valid because "undo: start" precedes the position write.
  EXPECT_EQ(*(at - 1), "undo: CHANGE S");
  // The whole step: points and tangents, the position after its own record,
  // then the X and the Y pass, each points then tangents (two of them).
  const std::string points = "message: 1 S 2 2 1", tangent = "undo: CHANGE S";
  EXPECT_EQ(Entries(host(), {"undo", "set", "message"}),
            (std::vector<std::string>{"undo: start", points, tangent, tangent, "undo: CHANGE S",
                                      "set: position S", points, tangent, tangent, points,
                                      tangent, tangent, "undo: end"}));
}

}  // namespace
}  // namespace tavisk_test
