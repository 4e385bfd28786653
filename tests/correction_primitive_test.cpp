// correction_primitive_test.cpp - primitives (orientation exchange and slice
// angles through their parameters) and spline primitives (a turn chosen by
// axis and plane).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {


// Builds the container text for a slice: Slice(4, true, 0.5, 1.0) gives 1300 as 4, 1200 as true,
// 1201 as 0.5 and 1202 as 1.0. The parentheses around the conditional are required, since + binds
// tighter than ?:.
std::string Slice(int orientation, bool on, double a, double b) {
  return R"({"1300": {"int": )" + std::to_string(orientation) + R"(}, "1200": {"bool": )" +
         (on ? "true" : "false") + R"(}, "1201": {"float": )" + Num(a) +
         R"(}, "1202": {"float": )" + Num(b) + "}}";
}

struct PrimitiveCase {
  const char* name;
  int type;
  std::int32_t axis;
  std::string before, after;
};
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

// Orientations swap within the pair of the mirrored axis: 0 and 1 on 5000, 2 and 3 on 5001, 4 and
// 5 on 5002; an absent one counts as 0. Slice angles a and b either cross to pi - b and pi - a, so
// 0 and pi/2 become pi/2 and pi, or are negated in place, so 0.5 and 1.0 become -0.5 and -1.0.
// Axis 5000 crosses, 5002 negates, and on 5001 the orientation decides. With the slice off, or on
// type 5168, the angles stay.
const PrimitiveCase kPrimitiveCases[] = {
    {"ExchangeOnX", 5162, 5000, R"({"1300": {"int": 0}})", R"({"1300": {"int": 1}})"},
    {"ExchangeOnY", 5164, 5001, R"({"1300": {"int": 3}})", R"({"1300": {"int": 2}})"},
    {"ExchangeOnZ", 5173, 5002, R"({"1300": {"int": 4}})", R"({"1300": {"int": 5}})"},
    {"OtherPairStaysButIsWritten", 5162, 5000, R"({"1300": {"int": 3}})",
     R"({"1300": {"int": 3}})"},
    {"AbsentOrientationAcrossX", 5163, 5000, "{}", R"({"1300": {"int": 1}})"},
    {"AbsentOrientationAcrossZ", 5163, 5002, "{}", R"({"1300": {"int": 0}})"},
    {"SliceOnXCrossesPiMinus", 5170, 5000, Slice(0, true, 0, kPi / 2),
     Slice(1, true, kPi / 2, kPi)},
    {"SliceOnZNegatesInPlace", 5171, 5002, Slice(4, true, 0.5, 1.0),
     Slice(5, true, -0.5, -1.0)},
    {"ConeSliceOnZNegatesInPlace", 5162, 5002, Slice(4, true, 0.5, 1.0),
     Slice(5, true, -0.5, -1.0)},
    {"SliceOnYLowOrientationCrosses", 5172, 5001, Slice(1, true, 0.5, 1.0),
     Slice(1, true, kPi - 1.0, kPi - 0.5)},
    {"SliceOnYOrientationFiveNegates", 5165, 5001, Slice(5, true, 0.5, 1.0),
     Slice(5, true, -0.5, -1.0)},
    {"SliceOnYOtherOrientationRewrites", 5163, 5001, Slice(7, true, 0.5, 1.0),
     Slice(7, true, 0.5, 1.0)},
    {"SliceOffIsUntouched", 5162, 5000, Slice(0, false, 0.5, 1.0), Slice(1, false, 0.5, 1.0)},
    {"NoSliceTypeKeepsItsAngles", 5168, 5000, Slice(0, true, 0.5, 1.0),
     Slice(1, true, 0.5, 1.0)},
    // A slice that is on but lacks its angles gets them from the defaults.
    {"SliceAnglesDefaultToZero", 5164, 5000, R"({"1200": {"bool": true}})",
     R"({"1200": {"bool": true}, "1300": {"int": 1}, "1201": {"float": 3.141592653589793},
        "1202": {"float": 3.141592653589793}})"},
    {"OtherAxisChangesNothingButWrites", 5170, 4999, Slice(2, true, 0.5, 1.0),
     Slice(2, true, 0.5, 1.0)},
};

class PrimitiveTest : public CorrectionTest, public ::testing::WithParamInterface<PrimitiveCase> {};

TEST_P(PrimitiveTest, EditsOrientationAndSliceInOneStep) {
  const PrimitiveCase& c = GetParam();
  Place(std::to_string(c.type), MatrixOf({0.1, 0.2, 0.3}), c.before);
  // Taken after Place and before Run, so the last check proves that the correction leaves the
  // matrix alone bit for bit.
  const TaviskMatrix m = Ml();
  Run([&](auto& f, auto* op, auto* d) { f.MirrorPrimitive(op, c.axis, d); });
  ExpectParams(c.after);
  // The record and the set are expected in every row, even where no value changes, as with axis
  // 4999.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"undo: CHANGE O", "set: data O"}));
  EXPECT_TRUE(host::identical(Ml(), m));
}

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveTest, ::testing::ValuesIn(kPrimitiveCases),
                         ByName());

TEST_F(CorrectionTest, PrimitiveMirroredTwiceHasItsParametersBack) {
  // Angles that are exact in binary come back exactly from pi minus pi minus.
  for (const std::int32_t axis : {5000, 5001, 5002}) {
    // On axis 5001 the orientation selects how the angles change, and 2 and 3 swap between the
    // passes. Both must select the same treatment, or the second pass would not undo the first.
    for (const int orientation : {0, 1, 2, 3, 4, 5}) {
      // Crossing twice restores value and order: 0.25 and 1.5 become pi - 1.5 and pi - 0.25, then
      // 0.25 and 1.5 again.
      const std::string start = Slice(orientation, true, 0.25, 1.5);
      Place("5170", MatrixOf({0, 0, 0}), start);
      Run([&](auto& f, auto* op, auto* d) { f.MirrorPrimitive(op, axis, d); });
      Run([&](auto& f, auto* op, auto* d) { f.MirrorPrimitive(op, axis, d); });
      ExpectParams(start);
    }
  }
}

// ---- spline primitives ----------------------------------------------------------------
struct SplineCase {
  // The plane is kept as text because it is spliced into both the parameter text and the test
  // name.
  std::int32_t axis;
  const char* plane;  // "" for no parameter
  sdk::Vector turned;  // from (0.1, 0.2, 0.3)
};
// An absent plane gets its own wording, which keeps its name apart from the plane 0 row on the
// same axis; gtest requires unique names.
std::string NameOf(const SplineCase& c) {
  return "across" + AxisName(c.axis) + (*c.plane == '\0' ? "_no_plane" : "_plane" + std::string(c.plane));
}
void PrintTo(const SplineCase& c, std::ostream* os) { *os << NameOf(c); }

// Each axis has one plane that needs no turn: 1 for 5000, 2 for 5001 and 0 for 5002. An unknown
// plane such as 7, or an unknown axis, also leaves the rotation as it was.
const SplineCase kSplineCases[] = {
    {5000, "0", {0.1 + kPi, -0.2, -0.3}},
    {5000, "1", {0.1, 0.2, 0.3}},
    {5000, "2", {0.1 + kPi, kPi - 0.2, 0.3}},
    {5001, "0", {0.1, 0.2 + kPi, -0.3}},
    {5001, "1", {0.1, 0.2, 0.3 + kPi}},
    {5001, "2", {0.1, 0.2, 0.3}},
    {5002, "0", {0.1, 0.2, 0.3}},
    {5002, "1", {0.1 + kPi, -0.2, -0.3}},
    {5002, "2", {0.1, 0.2 + kPi, -0.3}},
    {5000, "", {0.1 + kPi, -0.2, -0.3}},  // an absent plane is plane 0
    {5000, "7", {0.1, 0.2, 0.3}},
    {4999, "0", {0.1, 0.2, 0.3}},
};

class SplinePrimitiveTest : public CorrectionTest,
                            public ::testing::WithParamInterface<SplineCase> {};

TEST_P(SplinePrimitiveTest, TurnsByAxisAndPlane) {
  const SplineCase& c = GetParam();
  const std::string params =
      *c.plane == '\0' ? "{}" : std::string(R"({"2300": {"int": )") + c.plane + "}}";
  const sdk::Vector lengths{2, 0.5, 3};
  const sdk::Vector off{10, 20, 30};
  Place("5180", MatrixOf({0.1, 0.2, 0.3}, lengths, off), params);
  Run([&](auto& f, auto* op, auto* d) { f.MirrorSplinePrimitive(op, c.axis, d); });
  ExpectNear(Ml(), MatrixOf(c.turned, lengths, off), 1e-12);
  EXPECT_EQ(Ml().off.x, 10.0);
  // The matrix is recorded and set even in the rows whose rotation stays the same, and the
  // container is never set.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"undo: CHANGE O", "set: matrix O"}));
  ExpectParams(params);  // the plane is only read
}

INSTANTIATE_TEST_SUITE_P(Planes, SplinePrimitiveTest, ::testing::ValuesIn(kSplineCases),
                         [](const auto& p) { return NameOf(p.param); });

}  // namespace
}  // namespace tavisk_test
