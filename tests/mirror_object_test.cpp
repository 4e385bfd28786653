// mirror_object_test.cpp - MirrorObject on one object: the matrix in each
// transform mode, axis lengths and degenerate axes, the normals step, and
// which objects get a per-type correction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {

using sdk::Vector;

class ObjectTest : public InProcessTest {
 protected:
  // GoogleTest builds a new fixture for each test, so dlg_ is fetched anew every time and is not
  // owned here.
  void SetUp() override {
    InProcessTest::SetUp();
    dlg_ = Options();
  }
  // A failed ASSERT leaves this helper but not the calling test, which would carry on with the
  // earlier options.
  void Set(std::int32_t axis, std::int32_t mode) {
    ASSERT_TRUE(host().choose(dlg_, kAxis, axis));
    ASSERT_TRUE(host().choose(dlg_, kTransformMode, mode));
  }
  // type is a registry name or a number.
  void One(const std::string& type, const TaviskMatrix& m, const std::string& extra = "") {
    // A string of digits alone goes into the JSON unquoted, as a type number; anything else is
    // quoted as a name. An empty string would count as a number and give broken JSON, so type must
    // not be empty. The extra text has to begin with a comma, since it follows the matrix value
    // directly.
    const bool number = type.find_first_not_of("0123456789") == std::string::npos;
    const std::string t = number ? type : "\"" + type + "\"";
    LoadScene(doc(), R"({"objects": [{"name": "O", "type": )" + t + R"(, "matrix": )" +
                         MatrixJson(m) + extra + "}]}");
  }
  // The journal is cleared after loading and just before the call, so the entries checked later
  // come from MirrorObject and not from setting up the scene.
  void Mirror(const char* name = "O") {
    ClearJournal();
    InGroup([&](sdk::BaseDocument* d) { Flip().MirrorObject(Sdk(name), d); });
  }
  // Returns a copy, so a matrix read earlier does not change when the object is mirrored again.
  TaviskMatrix Ml(const char* name = "O") { return Obj(name)->state.ml; }

  host::Dialog* dlg_ = nullptr;
};

// Angles are in the order heading, pitch, bank. There is no expected length field, because axis
// lengths have to survive each mode.
struct MatrixCase {
  const char* name;
  std::int32_t mode;
  std::int32_t axis;
  Vector hpb, lengths, off;
  Vector expectedHpb, expectedOff;
};
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }

// Mirroring keeps the sign of one angle and flips the other two: across X pitch stays, across Y
// heading stays, across Z bank stays. So (0.1, 0.2, 0.3) across X becomes (-0.1, 0.2, -0.3). The
// offset loses its sign on the mirrored axis alone. Mode 5050 does both, 5051 just the offset,
// 5052 just the angles and 5053 neither.
const MatrixCase kMatrixCases[] = {
    {"MoveAndRotateX", 5050, 5000, {0.1, 0.2, 0.3}, {1, 1, 1}, {1, 2, 3},
     {-0.1, 0.2, -0.3}, {-1, 2, 3}},
    {"MoveOnlyY", 5051, 5001, {0.1, 0.2, 0.3}, {1, 1, 1}, {1, 2, 3},
     {0.1, 0.2, 0.3}, {1, -2, 3}},
    {"RotateOnlyZ", 5052, 5002, {0.1, 0.2, 0.3}, {1, 1, 1}, {1, 2, 3},
     {-0.1, -0.2, 0.3}, {1, 2, 3}},
    {"NeitherKeepsAScaledRotation", 5053, 5000, {0.7, -0.4, 2.5}, {2, 3, 0.5}, {1, 2, 3},
     {0.7, -0.4, 2.5}, {1, 2, 3}},
    {"MoveAndRotateYKeepsLengths", 5050, 5001, {0.4, -0.7, 1.1}, {2, 3, 0.5}, {-4, 5, 6},
     {0.4, 0.7, -1.1}, {-4, -5, 6}},
    {"MoveAndRotateZ", 5050, 5002, {-1.2, 0.3, 0.9}, {1, 1, 1}, {0, 0, 7},
     {1.2, -0.3, 0.9}, {0, 0, -7}},
};

class MatrixTest : public ObjectTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(MatrixTest, RebuildsTheMatrixFromTheChangedAngles) {
  const MatrixCase& c = GetParam();
  Set(c.axis, c.mode);
  One("null", MatrixOf(c.hpb, c.lengths, c.off));
  Mirror();
  // Matrices are compared rather than angles, since different angle triples can describe the same
  // rotation.
  ExpectNear(Ml(), MatrixOf(c.expectedHpb, c.lengths, c.expectedOff), 1e-12, c.name);
  // The matrix is set, after its undo record, in every mode.
  EXPECT_EQ(Entries(host(), {"undo", "set"}),
            (std::vector<std::string>{"undo: start", "undo: CHANGE O", "set: matrix O",
                                      "undo: end"}));
  EXPECT_EQ(Texts(host(), "event"), std::vector<std::string>{"1"});
}

INSTANTIATE_TEST_SUITE_P(Modes, MatrixTest, ::testing::ValuesIn(kMatrixCases),
                         ByName());

// The plain root of the squares will do for the ordinary lengths it is used on. Squares overflow
// for lengths above about 1.3e154, so the test with extreme axes measures with
// sdk::Vector::GetLength instead.
double Length(const TaviskVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
double Dot(const TaviskVector& a, const TaviskVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The input lengths are 2, the root of 1 + 9 and the root of 0.25 + 0.25 + 16, and its axes are
// not at right angles. Mode 5053 is in the list because the matrix is rebuilt from angles and
// lengths there too, so the skew goes even when nothing is moved or rotated.
TEST_F(ObjectTest, SkewedAxesComeOutAtRightAnglesWithTheirLengths) {
  for (const std::int32_t mode : {5050, 5051, 5052, 5053}) {
    Set(5000, mode);
    One("null", {{1, 2, 3}, {2, 0, 0}, {1, 3, 0}, {0.5, 0.5, 4}});
    Mirror();
    const TaviskMatrix m = Ml();
    EXPECT_NEAR(Length(m.v1), 2.0, 1e-12) << mode;
    EXPECT_NEAR(Length(m.v2), std::sqrt(10.0), 1e-12) << mode;
    EXPECT_NEAR(Length(m.v3), std::sqrt(16.5), 1e-12) << mode;
    EXPECT_NEAR(Dot(m.v1, m.v2), 0.0, 1e-12) << mode;
    EXPECT_NEAR(Dot(m.v1, m.v3), 0.0, 1e-12) << mode;
    EXPECT_NEAR(Dot(m.v2, m.v3), 0.0, 1e-12) << mode;
  }
}

// Axes so long or so short that their squares leave the range of a double
// keep their lengths and come out finite, at right angles: a length taken
// from the overflowing squares would be infinite and turn the matrix into NaN.
TEST_F(ObjectTest, AxesBeyondTheRangeOfTheirSquaresKeepTheirLengths) {
  struct Case {
    const char* what;
    TaviskMatrix m;
    double lengths[3];
  };
  // Each set of axes is already right-handed and at right angles, so the rebuild should change
  // signs and directions but no length. The turned pair is a scaled 3-4-5 triangle, hence 5e300.
  const Case cases[] = {
      {"a huge X axis", {{0, 0, 0}, {2e154, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {2e154, 1, 1}},
      {"huge turned axes", {{1, 2, 3}, {3e300, 4e300, 0}, {-4e300, 3e300, 0}, {0, 0, 1e308}},
       {5e300, 5e300, 1e308}},
      {"tiny axes", {{0, 0, 0}, {1e-200, 0, 0}, {0, 0, -3e-170}, {0, 4e-190, 0}},
       {1e-200, 3e-170, 4e-190}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set(5000, 5050);
    One("null", c.m);
    Mirror();
    const TaviskMatrix m = Ml();
    const TaviskVector axes[] = {m.v1, m.v2, m.v3};
    for (int i = 0; i < 3; ++i) {
      const sdk::Vector v(axes[i].x, axes[i].y, axes[i].z);
      // This stops the test at the first infinite or NaN component, before it is used in further
      // arithmetic.
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i;
      // The ratio is checked because an absolute tolerance of 1e-12 would be far too strict at
      // 5e300 and would accept any tiny result at 1e-200.
      EXPECT_NEAR(v.GetLength() / c.lengths[i], 1.0, 1e-12) << i;
    }
    const sdk::Vector x(m.v1.x, m.v1.y, m.v1.z), y(m.v2.x, m.v2.y, m.v2.z);
    // The axes are normalised before the dot product, since products such as 3e300 * 4e300 would
    // overflow.
    EXPECT_NEAR(sdk::Dot(x.GetNormalized(), y.GetNormalized()), 0.0, 1e-12);
  }
}

// X and Y have lengths 2 and 1 and point along Y and -X, while Z has no direction at all. The
// rebuilt Z axis must come out at length zero without spoiling the other two.
TEST_F(ObjectTest, ZeroAxisStaysZero) {
  Set(5001, 5050);
  One("null", {{0, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {0, 0, 0}});
  Mirror();
  const TaviskMatrix m = Ml();
  EXPECT_NEAR(Length(m.v1), 2.0, 1e-12);
  EXPECT_NEAR(Length(m.v2), 1.0, 1e-12);
  // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of a zero component does not matter here.
  EXPECT_EQ(m.v3.x, 0.0);
  EXPECT_EQ(m.v3.y, 0.0);
  EXPECT_EQ(m.v3.z, 0.0);
}

// The same two angles and the same offset component are negated twice, which cancels. The object
// is reloaded for each axis, so rounding from one round does not carry into the next.
TEST_F(ObjectTest, MirroringTwiceRestoresTheMatrix) {
  for (const std::int32_t axis : {5000, 5001, 5002}) {
    Set(axis, 5050);
    const TaviskMatrix start = MatrixOf({2.1, -0.6, 0.8}, {0.5, 2, 3}, {1, -2, 3});
    One("null", start);
    Mirror();
    Mirror();
    ExpectNear(Ml(), start, 1e-12, std::to_string(axis));
  }
}

// ---- normals --------------------------------------------------------------------
constexpr char kTriangle[] =
    R"(, "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]])";

TEST_F(ObjectTest, PolygonNormalsAreReversedAfterTheirUndoRecord) {
  Set(5000, 5050);
  One("polygon", MatrixOf({0, 0, 0}), kTriangle);
  Mirror();
  const std::vector<std::string> e = Entries(host(), {"undo", "modeling"});
  // The ASSERT guarantees that stepping back three entries from the end stays inside the list.
  ASSERT_GE(e.size(), 3u);
  // The CHANGE record has to come before the modeling call, or undo would have no state from
  // before the reversal to go back to.
  EXPECT_EQ(std::vector<std::string>(e.end() - 3, e.end()),
            (std::vector<std::string>{"undo: CHANGE O", "modeling: 217 O", "undo: end"}));
  EXPECT_EQ(Texts(host(), "undo").size(), 4u);  // start, matrix, normals, end
}

TEST_F(ObjectTest, KeepNormalsAndNonPolygonsSkipTheNormalsStep) {
  Set(5000, 5050);
  ASSERT_TRUE(host().check(dlg_, kKeepNormals, true));
  One("polygon", MatrixOf({0, 0, 0}), kTriangle);
  Mirror();
  EXPECT_TRUE(Texts(host(), "modeling").empty());
  // The three entries are the group start, the matrix record and the group end; a normals record
  // would make four.
  EXPECT_EQ(Texts(host(), "undo").size(), 3u);

  // The option is switched off again so that the spline skips the step because of its type and not
  // because of the setting.
  ASSERT_TRUE(host().check(dlg_, kKeepNormals, false));
  One("spline", MatrixOf({0, 0, 0}), R"(, "points": [[0, 0, 0], [1, 0, 0]])");
  Mirror();
  EXPECT_TRUE(Texts(host(), "modeling").empty());
}

// ---- which objects are corrected ----------------------------------------------------
struct DispatchCase {
  const char* name;
  const char* type;
  std::int32_t mode;
  bool skipPrimitives;
  // The matrix step accounts for 1 record in every case. A primitive, light or array correction
  // adds 1 more, the bend deformer adds 2, and for polygons the second record is the one for the
  // normals.
  std::size_t changes;  // CHANGE records of the call
  std::size_t pointMessages = 0;  // points-changed messages: the geometry step ran
};
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

// The skip option holds back the correction of type 5162 but not that of spline primitive 5176. A
// light is corrected when rotating but not when merely moving, and a polygon gets the same two
// steps in all four modes.
const DispatchCase kDispatchCases[] = {
    {"PrimitiveCorrected", "5162", 5050, false, 2},
    {"PrimitiveSkippedByOption", "5162", 5050, true, 1},
    {"SplinePrimitiveCorrectedDespiteOption", "5176", 5052, true, 2},
    {"LightCorrectedWhenRotating", "light", 5052, false, 2},
    {"LightNotCorrectedWhenMovingOnly", "light", 5051, false, 1},
    {"DeformerNotCorrectedWithoutMoveOrRotate", "bend", 5053, false, 1},
    {"DeformerCorrected", "bend", 5050, false, 3},
    {"ArrayCorrected", "array", 5050, false, 2},
    {"NullHasNoCorrection", "null", 5050, false, 1},
    // Geometry and normals steps run whatever the mode: matrix and normals
    // records, and the points-changed message (also for no points).
    {"PolygonMovedAndRotatedGetsGeometryAndNormals", "polygon", 5050, false, 2, 1},
    {"PolygonMovedOnlyGetsGeometryAndNormals", "polygon", 5051, false, 2, 1},
    {"PolygonRotatedOnlyGetsGeometryAndNormals", "polygon", 5052, false, 2, 1},
    {"PolygonNeitherMovedNorRotatedGetsGeometryAndNormals", "polygon", 5053, false, 2, 1},
};

class DispatchTest : public ObjectTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, CorrectsOnlyWhenTheTypeAndModeAskForIt) {
  const DispatchCase& c = GetParam();
  Set(5002, c.mode);
  ASSERT_TRUE(host().check(dlg_, kSkipPrimitiveCorrection, c.skipPrimitives));
  One(c.type, MatrixOf({0.1, 0.2, 0.3}),
      R"(, "params": {"1300": {"int": 4}, "1003": {"float": 0.5}})");
  // This is a copy taken before the call, to be compared with the parameters afterwards.
  const host::Container before = Obj("O")->state.params;
  Mirror();
  const std::vector<std::string> undo = Undo();
  EXPECT_EQ(std::count(undo.begin(), undo.end(), "CHANGE O"), std::ptrdiff_t(c.changes));
  const std::vector<std::string> messages = Texts(host(), "message");
  // Messages that begin with "1 " are the points-changed ones, so other messages do not disturb
  // the count.
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.rfind("1 ", 0) == 0; }),
            std::ptrdiff_t(c.pointMessages));
  // A single record means that the matrix alone was written, so no parameter may differ from
  // before.
  if (c.changes == 1) {
    EXPECT_TRUE(host::identical(Obj("O")->state.params, before));
  }
  EXPECT_EQ(Texts(host(), "event"), std::vector<std::string>{"1"});
}

INSTANTIATE_TEST_SUITE_P(Types, DispatchTest, ::testing::ValuesIn(kDispatchCases),
                         ByName());

// ---- every identifier of every type table ---------------------------------------
// An object of each type goes through MirrorObject (rotate only, across Z,
// no geometry or normals step), and then, from the matrix that the matrix
// step leaves, through the correction that its type calls for, called
// directly: both give the same host calls, reads included, and the same
// object.  A type that calls for none gets nothing after the matrix step.
struct TypeCase {
  std::int32_t type;
  Correction correction;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << "type " << c.type; }

// These short names keep the table below readable; each stands for the correction that the listed
// types must reach.
constexpr Correction P = Correction::Primitive;
constexpr Correction S = Correction::SplinePrimitive;
constexpr Correction D = Correction::Deformer;
constexpr Correction F = Correction::ParticleOrForce;
const TypeCase kTypeCases[] = {
    {5162, P}, {5170, P}, {5174, P}, {5168, P}, {5164, P}, {5167, P}, {5171, P}, {5172, P},
    {5163, P}, {5165, P}, {5169, P}, {5173, P},
    {5175, S}, {5176, S}, {5177, S}, {5178, S}, {5179, S}, {5180, S}, {5181, S}, {5182, S},
    {5183, S}, {5184, S}, {5185, S}, {5186, S}, {5187, S}, {5188, S}, {5189, S},
    {5128, D}, {5131, D}, {5134, D}, {5133, D}, {5146, D}, {5145, D}, {5143, D}, {5149, D},
    {5147, D}, {5148, D},
    {5109, F}, {5111, F}, {5112, F}, {5113, F}, {5114, F}, {5115, F}, {5119, F},
    {5118, Correction::Sweep}, {5116, Correction::Extrude}, {5117, Correction::Lathe},
    {5102, Correction::LightOrCamera}, {5103, Correction::LightOrCamera},
    {5150, Correction::Array},
    // Neighbours of the tables' identifiers, and a polygon object: none.
    {5100, Correction::None}, {5110, Correction::None}, {5120, Correction::None},
    {5127, Correction::None}, {5161, Correction::None}, {5166, Correction::None},
    {5190, Correction::None}, {5151, Correction::None},
};

// A value for every parameter that any correction reads.
constexpr char kEveryParameter[] = R"(, "params": {
    "1300": {"int": 4}, "1200": {"bool": true}, "1201": {"float": 0.5}, "1202": {"float": 1},
    "2300": {"int": 1}, "1003": {"float": 0.5}, "1005": {"int": 2},
    "5004": {"vector": [1, 2, 3]}, "1002": {"float": 2.5}, "1004": {"float": 0.75},
    "1016": {"spline": [[0, 1], [0.5, -2]]}})";

class TypeTableTest : public ObjectTest, public ::testing::WithParamInterface<TypeCase> {
 protected:
  std::vector<std::string> Calls() {
    std::vector<std::string> out =
        Entries(host(), {"read", "write", "undo", "set", "message", "spline", "modeling"});
    // The group's start and end entries are dropped because the expected list is put together from
    // the matrix step's calls and a separate group. Left in, they would land in the middle of it.
    std::erase(out, std::string("undo: start"));
    std::erase(out, std::string("undo: end"));
    return out;
  }
};

TEST_P(TypeTableTest, RunsTheCorrectionOfItsType) {
  const TypeCase& c = GetParam();
  const Vector lengths{2, 1, 0.5}, off{10, 20, 30};
  Set(5002, 5052);
  ASSERT_TRUE(host().check(dlg_, kMirrorGeometry, false));
  ASSERT_TRUE(host().check(dlg_, kKeepNormals, true));
  // Reads are logged too, so a correction that reads a different parameter is noticed even if it
  // writes the same result.
  host().journal().set_reads(true);
  const std::string type = std::to_string(c.type);

  One(type, MatrixOf({0.1, 0.2, 0.3}, lengths, off), kEveryParameter);
  Mirror();
  const std::vector<std::string> mirrored = Calls();
  // The state is copied because the next call to One loads a new scene with another object of the
  // same name.
  const host::ObjectState after = Obj("O")->state;

  // Rotate only across Z: heading and pitch change sign.
  One(type, MatrixOf({-0.1, -0.2, 0.3}, lengths, off), kEveryParameter);
  ClearJournal();
  // The direct run starts from the angles that the matrix step should leave, (-0.1, -0.2, 0.3),
  // and gets the same type and axis as the first run.
  InGroup([&](sdk::BaseDocument* d) {
    CallCorrection(Flip(), c.correction, Sdk("O"), c.type, 5002, d);
  });
  // The matrix step's three calls come first and the correction's calls follow. For
  // Correction::None, a match means that nothing may follow them.
  std::vector<std::string> expected = {"read: matrix O", "undo: CHANGE O", "set: matrix O"};
  for (const std::string& call : Calls()) expected.push_back(call);

  EXPECT_EQ(mirrored, expected);
  EXPECT_TRUE(host::identical(after.params, Obj("O")->state.params));
  // The matrix gets a tolerance, unlike the parameters, because the first run takes it through
  // angles and back while the second builds it straight from the angles.
  ExpectNear(after.ml, Ml(), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Types, TypeTableTest, ::testing::ValuesIn(kTypeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& p) {
                           // GoogleTest allows just letters, digits and underscores in these
                           // names, so the text from PrintTo, with its space, would not do. Names
                           // must also be unique, so a type can appear in the table only once.
                           return "Type" + std::to_string(p.param.type);
                         });

}  // namespace
}  // namespace tavisk_test
