// plugin_support.h - what the plug-in's test programs share: scenes from
// JSON, journal queries, and a fixture that attaches the plug-in's code
// in-process so that a test can reach the options dialog object and call
// one mirroring operation directly, with SDK handles of the scene's objects.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "flipit.h"
#include "host/scene.h"
#include "sdk/module.h"

namespace tavisk_test {

// Gadgets and values of the options dialog, as the tests use them.
using namespace tavisk::gadget;  // NOLINT: the ids read best unqualified

// Test names from a case's `name`, and from a fault.
struct ByName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& p) const {
    return p.param.name;
  }
};
// A mirror axis as a test name reads it: X, Y, Z, or the number of another.
inline std::string AxisName(std::int32_t axis) {
  switch (axis) {
    case 5000: return "X";
    case 5001: return "Y";
    case 5002: return "Z";
    default: return "axis" + std::to_string(axis);
  }
}
struct ByFault {
  std::string operator()(const ::testing::TestParamInfo<host::Fault>& p) const {
    std::string name = host::fault_name(p.param);
    for (char& c : name)
      if (c == '-') c = '_';
    return name;
  }
};

inline void LoadScene(host::Document& doc, std::string_view json) {
  const auto error = host::load_scene(json, doc);
  ASSERT_FALSE(error.has_value()) << error->message;
}

// The texts of the journal's entries of one kind, in order.
inline std::vector<std::string> Texts(host::Host& h, std::string_view kind) {
  return h.journal().texts(kind);
}

// Entries from the first one whose kind is one of `kinds`, as "kind: text".
inline std::vector<std::string> Entries(host::Host& h,
                                        std::initializer_list<std::string_view> kinds) {
  std::vector<std::string> out;
  for (const auto& e : h.journal().entries())
    for (const std::string_view k : kinds)
      if (e.kind == k) out.push_back(e.kind + ": " + e.text);
  return out;
}

inline std::string Num(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

inline void ExpectNear(const TaviskVector& a, const TaviskVector& b, double eps,
                       const std::string& what = {}) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

inline void ExpectNear(const TaviskMatrix& a, const TaviskMatrix& b, double eps,
                       const std::string& what = {}) {
  ExpectNear(a.off, b.off, eps, what + " off");
  ExpectNear(a.v1, b.v1, eps, what + " v1");
  ExpectNear(a.v2, b.v2, eps, what + " v2");
  ExpectNear(a.v3, b.v3, eps, what + " v3");
}

inline TaviskVector ToHost(const sdk::Vector& v) { return {v.x, v.y, v.z}; }
inline sdk::Vector ToSdk(const TaviskVector& v) { return {v.x, v.y, v.z}; }
inline TaviskMatrix ToHost(const sdk::Matrix& m) {
  return {ToHost(m.off), ToHost(m.v1), ToHost(m.v2), ToHost(m.v3)};
}
inline sdk::Matrix ToSdk(const TaviskMatrix& m) {
  sdk::Matrix out;
  out.off = ToSdk(m.off);
  out.v1 = ToSdk(m.v1);
  out.v2 = ToSdk(m.v2);
  out.v3 = ToSdk(m.v3);
  return out;
}

// The matrix of angles (H, P, B) with axis lengths and an offset.
inline TaviskMatrix MatrixOf(sdk::Vector hpb, sdk::Vector lengths = {1, 1, 1},
                             sdk::Vector off = {0, 0, 0}) {
  sdk::Matrix m = sdk::HPBToMatrix(hpb, sdk::ROTATIONORDER::HPB);
  m.off = off;
  m.v1 = m.v1 * lengths.x;
  m.v2 = m.v2 * lengths.y;
  m.v3 = m.v3 * lengths.z;
  return ToHost(m);
}

// JSON of a matrix.
inline std::string MatrixJson(const TaviskMatrix& m) {
  const auto v = [](const TaviskVector& x) {
    return "[" + Num(x.x) + ", " + Num(x.y) + ", " + Num(x.z) + "]";
  };
  return "{\"off\": " + v(m.off) + ", \"v1\": " + v(m.v1) + ", \"v2\": " + v(m.v2) +
         ", \"v3\": " + v(m.v3) + "}";
}

// The plug-in's code attached in-process: the registered command object is
// the test's to reach.
class InProcessTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    BeforeAttach();
    const host::LoadResult result = host().attach_plugin(c4d_main, &g_maxon, LibraryPath());
    ASSERT_TRUE(result.ok) << result.error;
  }
  // The library path the plug-in is told: its folder is the plug-in folder.
  virtual std::string LibraryPath() { return TAVISK_PLUGIN_LIBRARY; }
  // Runs on the fresh host before the plug-in starts (to plan faults).
  virtual void BeforeAttach() {}

  tavisk::FlipIt& Command() {
    const host::Command* c = host().command(kCommandId);
    EXPECT_NE(c, nullptr);
    return *static_cast<tavisk::FlipIt*>(static_cast<sdk::CommandData*>(c->record.object));
  }
  tavisk::FlipItDialog& Flip() { return Command().Dialog(); }

  // Opens the options dialog and answers its host dialog.
  host::Dialog* Options() {
    host::Dialog* dlg = OpenOptions();
    EXPECT_NE(dlg, nullptr);
    return dlg;
  }

  sdk::BaseDocument* SdkDoc() { return sdk::GetActiveDocument(); }

  // The SDK handle of the first object of that name, depth first.
  sdk::BaseObject* Sdk(std::string_view name) {
    sdk::BaseDocument* d = SdkDoc();
    if (d == nullptr) return nullptr;
    sdk::BaseObject* op = d->GetFirstObject();
    while (op != nullptr) {
      if (op->GetName().View() == name) return op;
      if (sdk::BaseObject* down = op->GetDown()) {
        op = down;
        continue;
      }
      while (op != nullptr && op->GetNext() == nullptr) op = op->GetUp();
      if (op != nullptr) op = op->GetNext();
    }
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }

  host::Object* Obj(std::string_view name) {
    host::Object* op = doc().find(name);
    EXPECT_NE(op, nullptr) << name;
    return op;
  }

  // The undo records journaled since the last clear, as "TYPE name".
  std::vector<std::string> Undo() { return Texts(host(), "undo"); }
  void ClearJournal() { host().journal().clear(); }

  // Runs one operation inside an undo group, as a mirror run would.
  template <class F>
  void InGroup(F&& f) {
    sdk::BaseDocument* d = SdkDoc();
    d->StartUndo();
    f(d);
    d->EndUndo();
  }
};

// The per-type corrections, for tests that call one of them by name.
enum class Correction {
  None,
  Primitive,
  SplinePrimitive,
  Extrude,
  Lathe,
  Array,
  LightOrCamera,
  Deformer,
  ParticleOrForce,
  Sweep
};

inline void CallCorrection(const tavisk::FlipItDialog& f, Correction c, sdk::BaseObject* o,
                           std::int32_t type, std::int32_t axis, sdk::BaseDocument* d) {
  switch (c) {
    case Correction::None: return;
    case Correction::Primitive: return f.MirrorPrimitive(o, axis, d);
    case Correction::SplinePrimitive: return f.MirrorSplinePrimitive(o, axis, d);
    case Correction::Extrude: return f.MirrorExtrude(o, axis, d);
    case Correction::Lathe: return f.MirrorLathe(o, axis, d);
    case Correction::Array: return f.MirrorArray(o, d);
    case Correction::LightOrCamera: return f.MirrorLightOrCamera(o, axis, d);
    case Correction::Deformer: return f.MirrorDeformer(o, axis, d, type);
    case Correction::ParticleOrForce: return f.MirrorParticleOrForce(o, axis, d, type);
    case Correction::Sweep: return f.MirrorSweep(o, axis, d);
  }
}

// One object "O" of a type, a matrix and parameters, and one correction
// called on it directly: the corrections take their axis as an argument, so
// the options dialog need not be open.
// What a rotation correction does to an object "O" with start angles
// kStart: the parameters before and after, the angles it is rebuilt from, and
// the journal of its host calls (undo records and sets, in order).
constexpr double kPi = 3.141592653589793;
constexpr sdk::Vector kStart{0.1, 0.2, 0.3};
constexpr sdk::Vector kHeadingTurn{0.1 + kPi, -0.2, -0.3};
constexpr sdk::Vector kBankTurn{0.1, 0.2, 0.3 + kPi};

inline const std::vector<std::string> kMatrixOnly = {"undo: CHANGE O", "set: matrix O"};
inline const std::vector<std::string> kDataThenMatrix = {"undo: CHANGE O", "set: data O",
                                                         "undo: CHANGE O", "set: matrix O"};
inline const std::vector<std::string> kMatrixThenData = {"undo: CHANGE O", "set: matrix O",
                                                         "undo: CHANGE O", "set: data O"};

struct TurnCase {
  const char* name;
  std::int32_t type;
  std::int32_t axis;
  const char* before;
  const char* after;
  sdk::Vector turned;
  const std::vector<std::string>* calls;
};
inline void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class CorrectionTest : public InProcessTest {
 protected:
  // type is a registry name or a number; params is a scene-file "params" object.
  void Place(const std::string& type, const TaviskMatrix& m, const std::string& params = "{}") {
    const bool number = type.find_first_not_of("0123456789") == std::string::npos;
    const std::string t = number ? type : "\"" + type + "\"";
    LoadScene(doc(), R"({"objects": [{"name": "O", "type": )" + t + R"(, "matrix": )" +
                         MatrixJson(m) + R"(, "params": )" + params + "}]}");
  }

  template <class F>
  void Run(F&& call) {
    ClearJournal();
    InGroup([&](sdk::BaseDocument* d) { call(Flip(), Sdk("O"), d); });
  }

  // A parameter container as a scene file writes it.
  static host::Container Params(const std::string& params) {
    host::Document scratch;
    LoadScene(scratch, R"({"objects": [{"name": "X", "type": "null", "params": )" + params + "}]}");
    return scratch.first() != nullptr ? scratch.first()->state.params : host::Container{};
  }

  void ExpectParams(const std::string& params) {
    EXPECT_TRUE(host::identical(Obj("O")->state.params, Params(params)))
        << "have " << host::save_scene(doc()) << "\nwant " << params;
  }

  // What the call recorded and set, without the group's start and end.
  std::vector<std::string> Calls() {
    std::vector<std::string> out = Entries(host(), {"undo", "set", "message"});
    std::erase(out, std::string("undo: start"));
    std::erase(out, std::string("undo: end"));
    return out;
  }

  TaviskMatrix Ml() { return Obj("O")->state.ml; }
  double Pi() { return Flip().Pi(); }
};

}  // namespace tavisk_test

namespace host {
// A fault parameter prints as its name.
inline void PrintTo(Fault fault, std::ostream* os) { *os << fault_name(fault); }
}  // namespace host
