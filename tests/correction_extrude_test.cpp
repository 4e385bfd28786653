// correction_extrude_test.cpp - extrude, lathe and array objects (one
// parameter step each; the array then gets message 7) and lights and cameras
// (a turn across Z only).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {


// Two groups of mirror steps are checked here: those that edit one parameter and those that may
// turn the matrix. For the first, Op ties a table row to both the object type to place and the
// method to call, so one test body serves extrude, lathe and array. Lights and cameras share a
// single method and have their own table of expected rotations. In both groups an object is
// placed, mirrored once through Run, and then compared by its state and by the recorded calls.
enum class Op { Extrude, Lathe, Array };

struct ParameterCase {
  const char* name;
  Op op;
  std::int32_t axis;
  const char* before;
  const char* after;
};
void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.name; }

// Extrude negates the component of vector 1002 that belongs to the axis: across 5001, (1, 2, 3)
// becomes (1, -2, 3). Lathe negates 1002 across 5001 and 1004 across 5000 or 5002. Array negates
// 1002 whatever the axis. Absent values read as zero, so the lathe row without parameters ends
// with -0.0. The rows with axis 4999 still expect the data to be set, even where no value changes.
const ParameterCase kParameterCases[] = {
    {"ExtrudeX", Op::Extrude, 5000, R"({"1002": {"vector": [1, 2, 3]}})",
     R"({"1002": {"vector": [-1, 2, 3]}})"},
    {"ExtrudeY", Op::Extrude, 5001, R"({"1002": {"vector": [1, 2, 3]}})",
     R"({"1002": {"vector": [1, -2, 3]}})"},
    {"ExtrudeZ", Op::Extrude, 5002, R"({"1002": {"vector": [1, 2, 3]}})",
     R"({"1002": {"vector": [1, 2, -3]}})"},
    {"ExtrudeOtherAxisWritesItBack", Op::Extrude, 4999, R"({"1002": {"vector": [1, 2, 3]}})",
     R"({"1002": {"vector": [1, 2, 3]}})"},
    {"ExtrudeWithoutMovementGetsZero", Op::Extrude, 4999, "{}",
     R"({"1002": {"vector": [0, 0, 0]}})"},
    {"LatheX", Op::Lathe, 5000, R"({"1002": {"float": 0.5}, "1004": {"float": 2.0}})",
     R"({"1002": {"float": 0.5}, "1004": {"float": -2.0}})"},
    {"LatheY", Op::Lathe, 5001, R"({"1002": {"float": 0.5}, "1004": {"float": 2.0}})",
     R"({"1002": {"float": -0.5}, "1004": {"float": 2.0}})"},
    {"LatheZ", Op::Lathe, 5002, R"({"1002": {"float": 0.5}, "1004": {"float": 2.0}})",
     R"({"1002": {"float": 0.5}, "1004": {"float": -2.0}})"},
    {"LatheOtherAxisWritesNothing", Op::Lathe, 4999, R"({"1002": {"float": 0.5}})",
     R"({"1002": {"float": 0.5}})"},
    {"LatheAbsentValueBecomesZero", Op::Lathe, 5001, "{}", R"({"1002": {"float": -0.0}})"},
    {"ArrayAnyAxis", Op::Array, 5001, R"({"1002": {"float": 2.5}})",
     R"({"1002": {"float": -2.5}})"},
    {"ArrayOtherAxis", Op::Array, 4999, R"({"1002": {"float": 2.5}})",
     R"({"1002": {"float": -2.5}})"},
};

const char* TypeOf(Op op) {
  return op == Op::Extrude ? "extrude" : op == Op::Lathe ? "lathe" : "array";
}

// MirrorArray takes no axis, so a row's axis has no effect for Op::Array. A new Op needs a case
// here and a branch in TypeOf, whose last branch would otherwise place it as an array.
void Call(const tavisk::FlipItDialog& f, Op op, sdk::BaseObject* o, std::int32_t axis,
          sdk::BaseDocument* d) {
  switch (op) {
    case Op::Extrude:
      return f.MirrorExtrude(o, axis, d);
    case Op::Lathe:
      return f.MirrorLathe(o, axis, d);
    case Op::Array:
      return f.MirrorArray(o, d);
  }
}

class ParameterTest : public CorrectionTest, public ::testing::WithParamInterface<ParameterCase> {
 protected:
  void Mirror(Op op, std::int32_t axis) {
    Run([&](auto& f, auto* o, auto* d) { Call(f, op, o, axis, d); });
  }
};

TEST_P(ParameterTest, EditsTheParameterInOneStep) {
  const ParameterCase& c = GetParam();
  // The rotation is not neutral, but no matrix step is in the expected calls, so a method that
  // also set the matrix would fail.
  Place(TypeOf(c.op), MatrixOf({0.1, 0.2, 0.3}), c.before);
  Mirror(c.op, c.axis);
  ExpectParams(c.after);
  // The undo step has to come before the write, since it must capture the object as it was before
  // the change.
  std::vector<std::string> expected = {"undo: CHANGE O", "set: data O"};
  if (c.op == Op::Array) expected.push_back("message: 7 O");  // after the write-back
  EXPECT_EQ(Calls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Parameters, ParameterTest, ::testing::ValuesIn(kParameterCases),
                         ByName());

// Goes over the same rows without being parameterized. An array value of 2.5 becomes -2.5 and then
// 2.5 again, while a row with axis 4999 for extrude or lathe stays the same in both passes.
TEST_F(CorrectionTest, MirroringTwiceRestoresTheParameters) {
  for (const ParameterCase& c : kParameterCases) {
    if (std::string(c.before) == "{}") continue;  // an absent value comes back present
    // Each row gets a newly placed object, so the result of one row is not the start of the next.
    Place(TypeOf(c.op), MatrixOf({0.1, 0.2, 0.3}), c.before);
    for (int pass = 0; pass < 2; ++pass)
      Run([&](auto& f, auto* o, auto* d) { Call(f, c.op, o, c.axis, d); });
    ExpectParams(c.before);
  }
}

// ---- lights and cameras ----------------------------------------------------------------
struct TurnCase {
  const char* type;
  std::int32_t axis;
  // Absolute angles, not a difference; a row that repeats the start expects no turn.
  sdk::Vector turned;  // from (0.1, 0.2, 0.3)
};
// Type and axis together must be unique within the table, because this text becomes the test's
// name.
std::string NameOf(const TurnCase& c) { return std::string(c.type) + "_across" + AxisName(c.axis); }
void PrintTo(const TurnCase& c, std::ostream* os) { *os << NameOf(c); }

// Across 5002 the second angle gains pi and the third becomes pi minus itself, here pi - 0.3; the
// first stays. The other axes, and the unknown 4999, keep all three angles.
const TurnCase kTurnCases[] = {
    {"light", 5000, {0.1, 0.2, 0.3}},
    {"light", 5001, {0.1, 0.2, 0.3}},
    {"light", 5002, {0.1, 0.2 + kPi, kPi - 0.3}},
    {"light", 4999, {0.1, 0.2, 0.3}},
    {"camera", 5002, {0.1, 0.2 + kPi, kPi - 0.3}},
    {"camera", 5000, {0.1, 0.2, 0.3}},
};

class LightTest : public CorrectionTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(LightTest, TurnsOnlyAcrossZYetAlwaysSetsTheMatrix) {
  const TurnCase& c = GetParam();
  const sdk::Vector lengths{1, 2, 0.5};
  const sdk::Vector off{10, 20, 30};
  // The parameter is there only to survive: it must read 1.0 afterwards, and no data step may
  // appear among the calls.
  Place(c.type, MatrixOf({0.1, 0.2, 0.3}, lengths, off), R"({"1002": {"float": 1.0}})");
  Run([&](auto& f, auto* o, auto* d) { f.MirrorLightOrCamera(o, c.axis, d); });
  ExpectNear(Ml(), MatrixOf(c.turned, lengths, off), 1e-12);
  // The same two calls are expected for every row, so the matrix is set, with its undo step, even
  // when nothing turned.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"undo: CHANGE O", "set: matrix O"}));
  ExpectParams(R"({"1002": {"float": 1.0}})");
}

INSTANTIATE_TEST_SUITE_P(Lights, LightTest, ::testing::ValuesIn(kTurnCases),
                         [](const auto& p) { return NameOf(p.param); });

}  // namespace
}  // namespace tavisk_test
