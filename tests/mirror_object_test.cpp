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
  void SetUp() override {
    InProcessTest::SetUp();
    dlg_ = Options();
  }
  void Set(std::int32_t axis, std::int32_t mode) {
    ASSERT_TRUE(host().choose(dlg_, kAxis, axis));
    ASSERT_TRUE(host().choose(dlg_, kTransformMode, mode));
  }
  // type is a registry name or a number.
  void One(const std::string& type, const TaviskMatrix& m, const std::string& extra = "") {
    const bool number = type.find_first_not_of("0123456789") == std::string::npos;
    const std::string t = number ? type : "\"" + type + "\"";
    LoadScene(doc(), R"({"objects": [{"name": "O", "type": )" + t + R"(, "matrix": )" +
                         MatrixJson(m) + extra + "}]}");
  }
  void Mirror(const char* name = "O") {
    ClearJournal();
    InGroup([&](sdk::BaseDocument* d) { Flip().MirrorObject(Sdk(name), d); });
  }
  TaviskMatrix Ml(const char* name = "O") { return Obj(name)->state.ml; }

  host::Dialog* dlg_ = nullptr;
};

struct MatrixCase {
  const char* name;
  std::int32_t mode;
  std::int32_t axis;
  Vector hpb, lengths, off;
  Vector expectedHpb, expectedOff;
};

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
  ExpectNear(Ml(), MatrixOf(c.expectedHpb, c.lengths, c.expectedOff), 1e-12, c.name);
  // The matrix is set, after its undo record, in every mode.
  EXPECT_EQ(Entries(host(), {"undo", "set"}),
            (std::vector<std::string>{"undo: start", "undo: CHANGE O", "set: matrix O",
                                      "undo: end"}));
  EXPECT_EQ(Texts(host(), "event"), std::vector<std::string>{"1"});
}

INSTANTIATE_TEST_SUITE_P(Modes, MatrixTest, ::testing::ValuesIn(kMatrixCases),
                         ByName());

double Length(const TaviskVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
double Dot(const TaviskVector& a, const TaviskVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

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
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i;
      EXPECT_NEAR(v.GetLength() / c.lengths[i], 1.0, 1e-12) << i;
    }
    const sdk::Vector x(m.v1.x, m.v1.y, m.v1.z), y(m.v2.x, m.v2.y, m.v2.z);
    EXPECT_NEAR(sdk::Dot(x.GetNormalized(), y.GetNormalized()), 0.0, 1e-12);
  }
}

TEST_F(ObjectTest, ZeroAxisStaysZero) {
  Set(5001, 5050);
  One("null", {{0, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {0, 0, 0}});
  Mirror();
  const TaviskMatrix m = Ml();
  EXPECT_NEAR(Length(m.v1), 2.0, 1e-12);
  EXPECT_NEAR(Length(m.v2), 1.0, 1e-12);
  EXPECT_EQ(m.v3.x, 0.0);
  EXPECT_EQ(m.v3.y, 0.0);
  EXPECT_EQ(m.v3.z, 0.0);
}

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
  ASSERT_GE(e.size(), 3u);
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
  EXPECT_EQ(Texts(host(), "undo").size(), 3u);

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
  std::size_t changes;  // CHANGE records of the call
};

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
};

class DispatchTest : public ObjectTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, CorrectsOnlyWhenTheTypeAndModeAskForIt) {
  const DispatchCase& c = GetParam();
  Set(5002, c.mode);
  ASSERT_TRUE(host().check(dlg_, kSkipPrimitiveCorrection, c.skipPrimitives));
  One(c.type, MatrixOf({0.1, 0.2, 0.3}),
      R"(, "params": {"1300": {"int": 4}, "1003": {"float": 0.5}})");
  const host::Container before = Obj("O")->state.params;
  Mirror();
  const std::vector<std::string> undo = Undo();
  EXPECT_EQ(std::count(undo.begin(), undo.end(), "CHANGE O"), std::ptrdiff_t(c.changes));
  if (c.changes == 1) {
    EXPECT_TRUE(host::identical(Obj("O")->state.params, before));
  }
  EXPECT_EQ(Texts(host(), "event"), std::vector<std::string>{"1"});
}

INSTANTIATE_TEST_SUITE_P(Types, DispatchTest, ::testing::ValuesIn(kDispatchCases),
                         ByName());

}  // namespace
}  // namespace tavisk_test
