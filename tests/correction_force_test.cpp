// correction_force_test.cpp - the particle emitter and the force objects
// (a turn, and for forces the direction parameter between reading and
// setting the matrix), and sweep objects (a turn, then the parameter step
// that hands the spline data to the host's spline-data library).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {

// The rotation a sweep must have after mirroring across axis 5002: only the second angle moves, by
// a half turn.
constexpr sdk::Vector kPitchOnly{0.1, 0.2 + kPi, 0.3};
// Three different lengths, so a correction that swapped the axes or reset them to unit length
// would fail the matrix comparison.
constexpr sdk::Vector kLengths{2, 1, 0.5};
constexpr sdk::Vector kOff{10, 20, 30};


// The components are nonzero and differ, so the expected text shows which one changed sign.
constexpr char kDirection[] = R"({"5004": {"vector": [1, 2, 3]}})";

const TurnCase kTurnCases[] = {
    {"Force5111AcrossX", 5111, 5000, kDirection, R"({"5004": {"vector": [-1, 2, 3]}})", kStart,
     &kDataThenMatrix},
    {"Force5119AcrossY", 5119, 5001, kDirection, R"({"5004": {"vector": [1, -2, 3]}})",
     kBankTurn, &kDataThenMatrix},
    {"Force5119AcrossZ", 5119, 5002, kDirection, R"({"5004": {"vector": [1, 2, -3]}})",
     kHeadingTurn, &kDataThenMatrix},
    {"Force5112AcrossZ", 5112, 5002, kDirection, R"({"5004": {"vector": [1, 2, -3]}})",
     kHeadingTurn, &kDataThenMatrix},
    {"Force5113AcrossY", 5113, 5001, kDirection, R"({"5004": {"vector": [1, -2, 3]}})",
     kBankTurn, &kDataThenMatrix},
    {"Force5114AcrossX", 5114, 5000, kDirection, R"({"5004": {"vector": [-1, 2, 3]}})", kStart,
     &kDataThenMatrix},
    {"Force5115OtherAxisWritesBack", 5115, 4999, kDirection, kDirection, kStart,
     &kDataThenMatrix},
    {"ForceWithoutDirectionGetsOne", 5111, 5000, "{}", R"({"5004": {"vector": [-0.0, 0, 0]}})",
     kStart, &kDataThenMatrix},
    {"EmitterAcrossX", 5109, 5000, kDirection, kDirection, kStart, &kMatrixOnly},
    {"EmitterAcrossY", 5109, 5001, kDirection, kDirection, kStart, &kMatrixOnly},
    {"EmitterAcrossZ", 5109, 5002, kDirection, kDirection, kHeadingTurn, &kMatrixOnly},
};

class ForceTest : public CorrectionTest, public ::testing::WithParamInterface<TurnCase> {};

// One body covers both kinds of object: the type passed to MirrorParticleOrForce decides whether
// the direction is edited, and the row's call list says whether a container step is expected.
TEST_P(ForceTest, TurnsAndEditsByTypeAndAxis) {
  const TurnCase& c = GetParam();
  Place(std::to_string(c.type), MatrixOf(kStart, kLengths, kOff), c.before);
  Run([&](auto& f, auto* o, auto* d) { f.MirrorParticleOrForce(o, c.axis, d, c.type); });
  ExpectNear(Ml(), MatrixOf(c.turned, kLengths, kOff), 1e-12);
  // The offset is held to bit equality, stricter than the tolerance above, because a turn in place
  // has no reason to recompute it.
  EXPECT_TRUE(host::identical(Ml().off, TaviskVector{10, 20, 30}));
  ExpectParams(c.after);
  EXPECT_EQ(Calls(), *c.calls);
}

INSTANTIATE_TEST_SUITE_P(Forces, ForceTest, ::testing::ValuesIn(kTurnCases),
                         ByName());

// ---- sweep ----------------------------------------------------------------------------
constexpr char kSweepParams[] =
    R"({"1004": {"float": 0.75}, "1016": {"spline": [[0, 1], [0.5, -2]]}})";
// Mirroring negates the second number of each knot and keeps the first: [0.5, -2] becomes [0.5,
// 2].
constexpr char kSweepMirrored[] =
    R"({"1004": {"float": -0.75}, "1016": {"spline": [[0, -1], [0.5, 2]]}})";
// The result when the library cannot be used: the float changes sign while the knots stay as they
// were.
constexpr char kSweepOnlyNegated[] =
    R"({"1004": {"float": -0.75}, "1016": {"spline": [[0, 1], [0.5, -2]]}})";

struct SweepCase {
  std::int32_t axis;
  sdk::Vector turned;
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << "across " << AxisName(c.axis); }

class SweepTest : public CorrectionTest, public ::testing::WithParamInterface<SweepCase> {
 protected:
  void Mirror(std::int32_t axis) {
    Run([&](auto& f, auto* o, auto* d) { f.MirrorSweep(o, axis, d); });
  }
};

// The parameter result is the same in every row, including axis 4999, which leaves the rotation at
// kStart but still negates the float and mirrors the spline. The axis therefore matters only for
// the turn.
TEST_P(SweepTest, TurnsThenNegatesAndMirrorsTheSplineData) {
  const SweepCase& c = GetParam();
  Place("sweep", MatrixOf(kStart, kLengths, kOff), kSweepParams);
  Mirror(c.axis);
  ExpectNear(Ml(), MatrixOf(c.turned, kLengths, kOff), 1e-12);
  ExpectParams(kSweepMirrored);
  EXPECT_EQ(Calls(), kMatrixThenData);
  // Exactly one library call is allowed; a second mirror would put the knots back.
  EXPECT_EQ(Texts(host(), "spline"), std::vector<std::string>{"mirror 2"});
}

INSTANTIATE_TEST_SUITE_P(Axes, SweepTest,
                         ::testing::Values(SweepCase{5000, kBankTurn}, SweepCase{5001, kStart},
                                           SweepCase{5002, kPitchOnly},
                                           SweepCase{4999, kStart}),
                         [](const auto& p) { return "across" + AxisName(p.param.axis); });

class SweepLibraryTest : public CorrectionTest,
                         public ::testing::WithParamInterface<host::Fault> {};

TEST_P(SweepLibraryTest, WithoutAUsableLibraryStillNegatesAndRecordsBoth) {
  // The fault has to be set before Run, so that it is in force when the correction asks for the
  // library.
  host().faults().fail_always(GetParam());
  Place("sweep", MatrixOf(kStart, kLengths, kOff), kSweepParams);
  Run([&](auto& f, auto* o, auto* d) { f.MirrorSweep(o, 5000, d); });
  ExpectNear(Ml(), MatrixOf(kBankTurn, kLengths, kOff), 1e-12);
  ExpectParams(kSweepOnlyNegated);
  // A failed library changes neither the order nor the number of steps: the matrix is set first,
  // then the container with the negated float. The console must stay empty too, so the spline is
  // skipped silently.
  EXPECT_EQ(Calls(), kMatrixThenData);
  EXPECT_TRUE(Texts(host(), "spline").empty());
  EXPECT_TRUE(host().console().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, SweepLibraryTest,
                         ::testing::Values(host::Fault::SplineLibraryMissing,
                                           host::Fault::SplineLibraryShort,
                                           host::Fault::SplineLibraryEmptyEntry),
                         ByFault());

// With no 1016 in the container the library is not called at all, but 2.0 still becomes -2.0 and
// the container is set.
TEST_F(CorrectionTest, SweepWithoutSplineDataStillNegates) {
  Place("sweep", MatrixOf(kStart), R"({"1004": {"float": 2.0}})");
  Run([&](auto& f, auto* o, auto* d) { f.MirrorSweep(o, 5001, d); });
  ExpectParams(R"({"1004": {"float": -2.0}})");
  EXPECT_TRUE(Texts(host(), "spline").empty());
  EXPECT_EQ(Calls(), kMatrixThenData);
}

TEST_F(CorrectionTest, SweepMirroredTwiceHasItsParameterAndRotationBack) {
  for (const std::int32_t axis : {5000, 5001, 5002}) {
    const TaviskMatrix start = MatrixOf({-0.4, 1.1, 2.0}, {1, 2, 3}, {4, 5, 6});
    Place("sweep", start, kSweepParams);
    // Both passes work on the object placed above, so the second undoes the first: 0.75 goes to
    // -0.75 and back. The check compares matrices, not angles, since angles a full turn apart
    // describe the same rotation.
    for (int pass = 0; pass < 2; ++pass)
      Run([&](auto& f, auto* o, auto* d) { f.MirrorSweep(o, axis, d); });
    ExpectParams(kSweepParams);
    ExpectNear(Ml(), start, 1e-12, std::to_string(axis));
  }
}

}  // namespace
}  // namespace tavisk_test
