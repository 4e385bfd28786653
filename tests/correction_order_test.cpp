// correction_order_test.cpp - the order in which each per-type correction
// reads the object and its parameter container, writes into the copy, and
// records and sets: the host is asked to note reads as well as effects, and
// each case lists the whole sequence of one correction's host calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {

using Sequence = std::vector<std::string>;

using Op = Correction;

// The type serves twice: as the text given to Place and as an argument of the correction. The op
// picks which correction CallCorrection runs.
struct OrderCase {
  const char* name;
  Op op;
  std::int32_t type;
  std::int32_t axis;
  const char* params;
  Sequence calls;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

constexpr char kSlice[] =
    R"({"1300": {"int": 4}, "1200": {"bool": true}, "1201": {"float": 0.5}, "1202": {"float": 1}})";
// Same slice as above but with orientation 7, which mirroring across 5001 leaves as it is, angles
// included; the calls must not differ for that.
constexpr char kSliceOrientationSeven[] =
    R"({"1300": {"int": 7}, "1200": {"bool": true}, "1201": {"float": 0.5}, "1202": {"float": 1}})";
// A slice: the orientation first, then both angles read before either is written.
const Sequence kSliceCalls = {"read: data O",     "read: 1300 int",   "write: 1300 int",
                           "read: 1200 bool",  "read: 1201 float", "read: 1202 float",
                           "write: 1201 float", "write: 1202 float", "undo: CHANGE O",
                           "set: data O"};
// Both floats are present, so a row that writes just one of them shows which axis owns which: 5000
// writes 1004 and 5001 writes 1002.
constexpr char kLathe[] = R"({"1002": {"float": 0.5}, "1004": {"float": 2}})";

// In each row a set comes directly after its own undo: CHANGE, so a correction that sets both
// container and matrix records twice. Deformers and forces read the matrix first but set it last,
// with the whole container step in between, whereas a sweep finishes its matrix before it reads
// the container. Parameters that only steer a choice, such as 2300 and 1005, are read with no
// write or container set after them. A lathe on an unknown axis writes no value and still sets its
// container.
const OrderCase kOrderCases[] = {
    {"LatheAcrossXReadsBothFirst", Op::Lathe, 5117, 5000, kLathe,
     {"read: data O", "read: 1002 float", "read: 1004 float", "write: 1004 float",
      "undo: CHANGE O", "set: data O"}},
    {"LatheAcrossYReadsBothFirst", Op::Lathe, 5117, 5001, kLathe,
     {"read: data O", "read: 1002 float", "read: 1004 float", "write: 1002 float",
      "undo: CHANGE O", "set: data O"}},
    {"LatheOtherAxisReadsBothWritesNone", Op::Lathe, 5117, 4999, kLathe,
     {"read: data O", "read: 1002 float", "read: 1004 float", "undo: CHANGE O", "set: data O"}},
    {"SweepReadsItsFloatBeforeTheLibrary", Op::Sweep, 5118, 5000,
     R"({"1004": {"float": 0.75}, "1016": {"spline": [[0, 1], [0.5, -2]]}})",
     {"read: matrix O", "undo: CHANGE O", "set: matrix O", "read: data O", "read: 1004 float",
      "read: 1016 spline", "spline: mirror 2", "write: 1004 float", "undo: CHANGE O",
      "set: data O"}},
    {"SliceNegatedAcrossZ", Op::Primitive, 5171, 5002, kSlice, kSliceCalls},
    {"SliceKeptAcrossYWithOrientationSeven", Op::Primitive, 5163, 5001, kSliceOrientationSeven,
     kSliceCalls},
    {"SliceNegatedAcrossYWithOrientationFour", Op::Primitive, 5165, 5001, kSlice, kSliceCalls},
    {"SliceCrossedAcrossX", Op::Primitive, 5170, 5000, kSlice, kSliceCalls},
    {"SplinePrimitiveReadsItsPlaneBeforeTheMatrix", Op::SplinePrimitive, 5180, 5000,
     R"({"2300": {"int": 2}})",
     {"read: data O", "read: 2300 int", "read: matrix O", "undo: CHANGE O", "set: matrix O"}},
    {"ExtrudeReadsThenWrites", Op::Extrude, 5116, 5001, R"({"1002": {"vector": [1, 2, 3]}})",
     {"read: data O", "read: 1002 vector", "write: 1002 vector", "undo: CHANGE O",
      "set: data O"}},
    {"ArraySendsItsMessageAfterTheWriteBack", Op::Array, 5150, 5002, R"({"1002": {"float": 2.5}})",
     {"read: data O", "read: 1002 float", "write: 1002 float", "undo: CHANGE O", "set: data O",
      "message: 7 O"}},
    {"LightReadsTheMatrixOnce", Op::LightOrCamera, 5102, 5002, "{}",
     {"read: matrix O", "undo: CHANGE O", "set: matrix O"}},
    {"DeformerStrengthBetweenMatrixReadAndSet", Op::Deformer, 5128, 5000,
     R"({"1003": {"float": 0.5}})",
     {"read: matrix O", "read: data O", "read: 1003 float", "write: 1003 float",
      "undo: CHANGE O", "set: data O", "undo: CHANGE O", "set: matrix O"}},
    {"DeformerModeIsOnlyRead", Op::Deformer, 5146, 5001, R"({"1005": {"int": 4}})",
     {"read: matrix O", "read: data O", "read: 1005 int", "undo: CHANGE O", "set: matrix O"}},
    {"ForceDirectionBetweenMatrixReadAndSet", Op::ParticleOrForce, 5111, 5001,
     R"({"5004": {"vector": [1, 2, 3]}})",
     {"read: matrix O", "read: data O", "read: 5004 vector", "write: 5004 vector",
      "undo: CHANGE O", "set: data O", "undo: CHANGE O", "set: matrix O"}},
    {"EmitterCopiesNoContainer", Op::ParticleOrForce, 5109, 5002, "{}",
     {"read: matrix O", "undo: CHANGE O", "set: matrix O"}},
};

class OrderTest : public CorrectionTest, public ::testing::WithParamInterface<OrderCase> {};

// Compares one correction's complete call list with the row, so an extra, missing or swapped call
// fails even when the final object would be the same.
TEST_P(OrderTest, ReadsAndWritesInTheirOrder) {
  const OrderCase& c = GetParam();
  Place(std::to_string(c.type), MatrixOf(kStart), c.params);
  // Needed before Run, because the expected lists contain read entries and the journal is asked
  // for them here.
  host().journal().set_reads(true);
  Run([&](auto& f, auto* o, auto* d) { CallCorrection(f, c.op, o, c.type, c.axis, d); });
  // The kinds are fetched together in one list, which keeps their relative order; separate lists
  // per kind could not show that a read came before a write.
  Sequence calls = Entries(host(), {"read", "write", "undo", "set", "message", "spline"});
  // The undo group's own start and end entries are not part of a correction's sequence. std::erase
  // removes every equal element, so the CHANGE records are the undo entries left to compare.
  std::erase(calls, std::string("undo: start"));
  std::erase(calls, std::string("undo: end"));
  EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Corrections, OrderTest, ::testing::ValuesIn(kOrderCases), ByName());

}  // namespace
}  // namespace tavisk_test
