// correction_deformer_test.cpp - deformers: the turn by type and axis, the
// strength parameter of three types between reading and setting the matrix,
// and the mode parameter of 5146 that chooses its turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {

// Mirrors single deformers and compares the outcome with absolute expected values.
// DeformerTest::Check does the work for both tables: it places an object of the given type with a
// known matrix and parameters, runs MirrorDeformer, and then checks matrix, position, parameters
// and the recorded calls. One table varies type and axis, the other the mode parameter of type
// 5146. The last test places and runs by itself, since it mirrors twice and expects the start
// state back.
constexpr sdk::Vector kPitchTurn{0.1, 0.2 + kPi, -0.3};


constexpr char kStrength[] = R"({"1003": {"float": 0.5}})";
constexpr char kStrengthNegated[] = R"({"1003": {"float": -0.5}})";

// For mode 4 this gives {"1005": {"int": 4}}.
std::string ShatterMode(int mode) { return R"({"1005": {"int": )" + std::to_string(mode) + "}}"; }

// Types 5128, 5131 and 5134 are expected to set their data and then the matrix; the other types
// set only the matrix, even where a strength is present, as in Type5133AcrossX. A row whose
// rotation stays at kStart still expects its matrix to be set. With axis 4999 the strength is
// written back with its sign unchanged, and an absent strength reads as 0, which negated gives
// -0.0.
const TurnCase kTurnCases[] = {
    {"Type5128AcrossX", 5128, 5000, kStrength, kStrengthNegated, kHeadingTurn, &kDataThenMatrix},
    {"Type5128AcrossY", 5128, 5001, kStrength, kStrengthNegated, kPitchTurn, &kDataThenMatrix},
    {"Type5131AcrossZ", 5131, 5002, kStrength, kStrengthNegated, kStart, &kDataThenMatrix},
    {"Type5131AcrossX", 5131, 5000, kStrength, kStrengthNegated, kHeadingTurn, &kDataThenMatrix},
    {"Type5134AcrossX", 5134, 5000, kStrength, kStrengthNegated, kStart, &kDataThenMatrix},
    {"Type5134AcrossY", 5134, 5001, kStrength, kStrengthNegated, kPitchTurn, &kDataThenMatrix},
    {"Type5128OtherAxisWritesStrengthBack", 5128, 4999, kStrength, kStrength, kStart,
     &kDataThenMatrix},
    {"AbsentStrengthBecomesNegativeZero", 5134, 5002, "{}", R"({"1003": {"float": -0.0}})",
     kStart, &kDataThenMatrix},
    {"Type5133AcrossX", 5133, 5000, kStrength, kStrength, kStart, &kMatrixOnly},
    {"Type5133AcrossY", 5133, 5001, "{}", "{}", kPitchTurn, &kMatrixOnly},
    {"Type5143AcrossX", 5143, 5000, "{}", "{}", kBankTurn, &kMatrixOnly},
    {"Type5143AcrossY", 5143, 5001, "{}", "{}", kStart, &kMatrixOnly},
    {"Type5149AcrossZ", 5149, 5002, "{}", "{}", kPitchTurn, &kMatrixOnly},
    {"Type5145AcrossY", 5145, 5001, "{}", "{}", kBankTurn, &kMatrixOnly},
    {"Type5147AcrossX", 5147, 5000, "{}", "{}", kStart, &kMatrixOnly},
    {"Type5148AcrossZ", 5148, 5002, "{}", "{}", kStart, &kMatrixOnly},
    {"Type5147AcrossY", 5147, 5001, "{}", "{}", kBankTurn, &kMatrixOnly},
    {"Type5148AcrossY", 5148, 5001, "{}", "{}", kBankTurn, &kMatrixOnly},
    {"Type5148AcrossX", 5148, 5000, "{}", "{}", kStart, &kMatrixOnly},
    {"Type5149AcrossX", 5149, 5000, "{}", "{}", kBankTurn, &kMatrixOnly},
    {"Type5145AcrossZ", 5145, 5002, "{}", "{}", kStart, &kMatrixOnly},
};

struct ShatterCase {
  int mode;  // -1: no parameter
  std::int32_t axis;
  // The rotation expected afterwards as absolute angles, not the amount turned.
  sdk::Vector turned;
};
// A mode of -1 is spelled no_mode because a test name may not contain a minus sign; the others
// read like mode4_across plus the axis name.
std::string NameOf(const ShatterCase& c) {
  return (c.mode < 0 ? std::string("no_mode") : "mode" + std::to_string(c.mode)) + "_across" +
         AxisName(c.axis);
}
void PrintTo(const ShatterCase& c, std::ostream* os) { *os << NameOf(c); }

// Mode 4 turns across 5001 and mode 3 across 5000, while modes 1, 2 and 5 turn across 5002. Mode 6
// across 5002, mode 0 across 5001 and an absent mode on all three axes leave the rotation as it
// was.
const ShatterCase kShatterCases[] = {
    {4, 5001, kBankTurn}, {4, 5000, kStart},     {4, 5002, kStart},     {3, 5000, kBankTurn},
    {3, 5001, kStart},    {2, 5002, kPitchTurn}, {2, 5000, kStart},     {1, 5002, kPitchTurn},
    {5, 5002, kPitchTurn}, {6, 5002, kStart},    {0, 5001, kStart},     {-1, 5000, kStart},
    {-1, 5002, kStart},   {-1, 5001, kStart},
};

class DeformerTest : public CorrectionTest {
 protected:
  void Check(std::int32_t type, std::int32_t axis, const std::string& before,
             const std::string& after, sdk::Vector turned,
             const std::vector<std::string>& calls) {
    // Three different lengths, so that a scale moved to another axis would show in the matrix
    // comparison.
    const sdk::Vector lengths{2, 1, 0.5};
    const sdk::Vector off{10, 20, 30};
    Place(std::to_string(type), MatrixOf(kStart, lengths, off), before);
    Run([&](auto& f, auto* o, auto* d) { f.MirrorDeformer(o, axis, d, type); });
    // The rotation is computed through angles and gets a tolerance; the position must come through
    // bit for bit, hence the separate exact check below.
    ExpectNear(Ml(), MatrixOf(turned, lengths, off), 1e-12);
    EXPECT_TRUE(host::identical(Ml().off, {10, 20, 30}));
    ExpectParams(after);
    // Compares the order as well as the content, so a surplus or swapped step fails even if the
    // final state is right.
    EXPECT_EQ(Calls(), calls);
  }
};

class DeformerTableTest : public DeformerTest,
                          public ::testing::WithParamInterface<TurnCase> {};

TEST_P(DeformerTableTest, TurnsAndEditsByTypeAndAxis) {
  const TurnCase& c = GetParam();
  Check(c.type, c.axis, c.before, c.after, c.turned, *c.calls);
}

INSTANTIATE_TEST_SUITE_P(Deformers, DeformerTableTest, ::testing::ValuesIn(kTurnCases),
                         ByName());

class ShatterTest : public DeformerTest, public ::testing::WithParamInterface<ShatterCase> {};

TEST_P(ShatterTest, ModeChoosesTheTurnAndIsNeverWritten) {
  const ShatterCase& c = GetParam();
  // An absent mode is tested as an empty parameter set, which is a different case from a stored
  // mode of 0.
  const std::string params = c.mode < 0 ? "{}" : ShatterMode(c.mode);
  // The same parameters are expected before and after, and kMatrixOnly has no data step, so
  // writing back an unchanged mode would fail too.
  Check(5146, c.axis, params, params, c.turned, kMatrixOnly);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShatterTest, ::testing::ValuesIn(kShatterCases),
                         [](const auto& p) { return NameOf(p.param); });

TEST_F(DeformerTest, MirroringTwiceRestoresStrengthExactlyAndTheRotation) {
  for (const std::int32_t axis : {5000, 5001, 5002}) {
    // A fresh start for each axis, so the turns of one axis do not carry over into the next.
    const TaviskMatrix start = MatrixOf({0.7, -0.3, 1.9}, {1, 3, 2}, {1, 2, 3});
    Place("5128", start, R"({"1003": {"float": 0.123456789}})");
    for (int pass = 0; pass < 2; ++pass)
      Run([&](auto& f, auto* o, auto* d) { f.MirrorDeformer(o, axis, d, 5128); });
    // Changing a sign twice loses no digits, so the strength can be expected back unchanged.
    ExpectParams(R"({"1003": {"float": 0.123456789}})");
    // Matrices are compared rather than angles, so angles a full turn apart count as equal.
    ExpectNear(Ml(), start, 1e-12, std::to_string(axis));
  }
}

}  // namespace
}  // namespace tavisk_test
