// sdk_scene_test.cpp - the scene wrappers' ownership against a hand-made
// host: a modelling-command record frees the result array the host left in
// it (also one the host replaced), a parameter container releases its host
// container exactly once through copies and moves, and values that the SDK
// converts (colour properties, matrices, names) cross the table unchanged.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "sdk/scene.h"
#include "sdk_fake_host.h"

namespace {

// Models host objects as plain numbers cast to pointers that are never followed. The container
// entries count their calls in host_calls and keep the handles still out in live_containers.
// Arrays only have their releases counted, and the object entries keep the last colour and matrix
// set. The entries find this state through g_scene, which SceneTest sets before the SDK starts and
// clears after it has ended.
struct FakeScene {
  std::map<std::uintptr_t, int> live_containers;
  // Only counts up, so a released number is not handed out again and a second release of it cannot
  // pass for that of a newer container.
  std::uintptr_t next = 0x100;
  bool refuse_create = false;
  int host_calls = 0;
  std::map<std::uintptr_t, int> released_arrays;
  std::uintptr_t result_to_leave = 0;
  TaviskColorProperties color{};
  TaviskMatrix matrix{};
};
FakeScene* g_scene = nullptr;

TaviskContainer* NewContainer() {
  const std::uintptr_t handle = g_scene->next++;
  g_scene->live_containers[handle] = 1;
  return reinterpret_cast<TaviskContainer*>(handle);
}

TaviskContainerTable MakeContainerTable() {
  TaviskContainerTable t = sdk_test::Sized<TaviskContainerTable>();
  t.create = []() -> TaviskContainer* {
    ++g_scene->host_calls;
    // A refused attempt has already been counted as a call.
    return g_scene->refuse_create ? nullptr : NewContainer();
  };
  // Makes a new handle and ignores the source: these tests follow ownership, not contents.
  t.copy = [](const TaviskContainer*) -> TaviskContainer* {
    ++g_scene->host_calls;
    return NewContainer();
  };
  t.release = [](TaviskContainer* bc) {
    ++g_scene->host_calls;
    const auto it = g_scene->live_containers.find(reinterpret_cast<std::uintptr_t>(bc));
    if (it == g_scene->live_containers.end()) {
      ADD_FAILURE() << "container released twice or never made";
      return;
    }
    g_scene->live_containers.erase(it);
  };
  // Answers 42 for any id and default, so a caller that gets its own default back has not reached
  // the host.
  t.get_int32 = [](const TaviskContainer*, int32_t, int32_t) -> int32_t {
    ++g_scene->host_calls;
    return 42;
  };
  t.set_int32 = [](TaviskContainer*, int32_t, int32_t) { ++g_scene->host_calls; };
  return t;
}

TaviskObjectArrayTable MakeArrayTable() {
  TaviskObjectArrayTable t = sdk_test::Sized<TaviskObjectArrayTable>();
  t.release = [](TaviskObjectArray* array) {
    // A new key starts at 0, so the value is the number of releases: 1 is right and 2 would mean a
    // double release.
    ++g_scene->released_arrays[reinterpret_cast<std::uintptr_t>(array)];
  };
  return t;
}

TaviskCommandTable MakeCommandTable() {
  TaviskCommandTable t = sdk_test::Sized<TaviskCommandTable>();
  t.modeling_command = [](int32_t, TaviskModelingRecord* record) -> int32_t {
    // With 0 the record's result stays as it was. Otherwise the old pointer is overwritten without
    // a release, which leaves the earlier array for the SDK to free.
    if (g_scene->result_to_leave != 0) {
      record->result = reinterpret_cast<TaviskObjectArray*>(g_scene->result_to_leave);
    }
    return 1;
  };
  return t;
}

TaviskObjectTable MakeObjectTable() {
  TaviskObjectTable t = sdk_test::Sized<TaviskObjectTable>();
  t.set_color_properties = [](TaviskObject*, const TaviskColorProperties* p) -> int32_t {
    g_scene->color = *p;
    return 1;
  };
  t.get_color_properties = [](TaviskObject*, TaviskColorProperties* out) -> int32_t {
    *out = g_scene->color;
    return 1;
  };
  t.set_matrix = [](TaviskObject*, const TaviskMatrix* m) -> int32_t {
    g_scene->matrix = *m;
    return 1;
  };
  t.get_matrix = [](TaviskObject*, TaviskMatrix* out) -> int32_t {
    *out = g_scene->matrix;
    return 1;
  };
  t.get_name = [](TaviskObject*, TaviskTextSink sink) -> int32_t {
    return sink.write(sink.user, "Cube.1", 6);
  };
  return t;
}

class SceneTest : public sdk_test::SdkTest {
 protected:
  void SetUp() override {
    g_scene = &scene;
    fake.table().containers = &containers_;
    fake.table().object_arrays = &arrays_;
    fake.table().commands = &commands_;
    fake.table().objects = &objects_;
    SdkTest::SetUp();
  }
  void TearDown() override {
    // Checked before the SDK ends; containers local to the test body are gone by now, so whatever
    // is left was leaked.
    EXPECT_TRUE(scene.live_containers.empty()) << "a host container was never released";
    SdkTest::TearDown();
    g_scene = nullptr;
  }
  // The object entries ignore this pointer, so every object shares the one colour and matrix in
  // scene.
  sdk::BaseObject* Object() { return reinterpret_cast<sdk::BaseObject*>(0x500); }

  FakeScene scene;
  TaviskContainerTable containers_ = MakeContainerTable();
  TaviskObjectArrayTable arrays_ = MakeArrayTable();
  TaviskCommandTable commands_ = MakeCommandTable();
  TaviskObjectTable objects_ = MakeObjectTable();
};

TEST_F(SceneTest, ModellingRecordFreesTheResultArrayTheHostLeft) {
  scene.result_to_leave = 0x900;
  {
    sdk::ModelingCommandData data;
    data.op = Object();
    EXPECT_TRUE(sdk::SendModelingCommand(sdk::MCOMMAND_REVERSENORMALS, data));
    EXPECT_EQ(data.result, reinterpret_cast<sdk::AtomArray*>(0x900));
    // The record still owns the array here; the release is due when data goes out of scope.
    EXPECT_TRUE(scene.released_arrays.empty());
  }
  EXPECT_EQ(scene.released_arrays, (std::map<std::uintptr_t, int>{{0x900, 1}}));

  scene.released_arrays.clear();
  {
    sdk::ModelingCommandData data;
    EXPECT_TRUE(sdk::SendModelingCommand(sdk::MCOMMAND_REVERSENORMALS, data));
    scene.result_to_leave = 0xA00;  // a second run replaces the array
    EXPECT_TRUE(sdk::SendModelingCommand(sdk::MCOMMAND_REVERSENORMALS, data));
    // The first run left 0x900 and the second put 0xA00 in its place. Only the replaced array is
    // freed at this point, and 0xA00 follows when the record ends.
    EXPECT_EQ(scene.released_arrays, (std::map<std::uintptr_t, int>{{0x900, 1}}));
  }
  EXPECT_EQ(scene.released_arrays, (std::map<std::uintptr_t, int>{{0x900, 1}, {0xA00, 1}}));

  scene.released_arrays.clear();
  scene.result_to_leave = 0;
  { sdk::ModelingCommandData empty; }
  EXPECT_TRUE(scene.released_arrays.empty()) << "no array, no release";
}

TEST_F(SceneTest, ContainerIsReleasedOnceThroughCopiesAndMoves) {
  {
    sdk::BaseContainer a;
    sdk::BaseContainer b(a);
    sdk::BaseContainer c(std::move(a));
    // With its handle gone, a has nothing to release when it is destroyed; otherwise a and c would
    // both give back the same one.
    EXPECT_EQ(a.Handle(), nullptr);  // NOLINT: moved from
    // Both assignments overwrite a container that already holds a handle. That old handle has to
    // be released, or it would stay in live_containers.
    b = c;
    c = std::move(b);
    sdk::BaseContainer d;
    const sdk::BaseContainer& same = d;  // self-assignment, past clang's warning
    // Releasing the old handle before taking the new one would lose the container here, as both
    // are the same.
    d = same;
    EXPECT_EQ(c.GetInt32(1), 42);
  }
  EXPECT_TRUE(scene.live_containers.empty());
}

TEST_F(SceneTest, ContainerWithoutHostHandleAnswersDefaultsWithoutCalls) {
  scene.refuse_create = true;
  sdk::BaseContainer bc;
  // Taken after construction, because the refused create is itself a counted call.
  const int calls = scene.host_calls;
  bc.SetInt32(5, 7);
  EXPECT_EQ(bc.GetInt32(5, -1), -1);
  // The copy entry would succeed even now, so a null handle shows that the SDK does not ask for a
  // copy of nothing.
  const sdk::BaseContainer copy(bc);
  EXPECT_EQ(copy.Handle(), nullptr);
  EXPECT_EQ(scene.host_calls, calls);
}

TEST_F(SceneTest, ConvertedValuesCrossTheTableUnchanged) {
  sdk::ObjectColorProperties props;
  props.usecolor = 2;
  // 0.25 and the other values are exact in binary, so they can be compared for equality after the
  // round trip.
  props.color = sdk::Vector(1.0, 0.25, 0.0);
  props.xray = true;
  ASSERT_TRUE(Object()->SetColorProperties(props));
  EXPECT_EQ(scene.color.use_color, 2);
  EXPECT_EQ(scene.color.xray, 1);
  EXPECT_EQ(scene.color.color.y, 0.25);
  sdk::ObjectColorProperties back;
  ASSERT_TRUE(Object()->GetColorProperties(&back));
  EXPECT_EQ(back.usecolor, 2);
  EXPECT_TRUE(back.xray);
  EXPECT_EQ(back.color, props.color);

  sdk::Matrix m;
  // The offset and the three axes all differ, so a value that lands in the wrong place on just one
  // of the two ways makes the matrices unequal.
  m.off = sdk::Vector(1, 2, 3);
  m.v1 = sdk::Vector(0, 0, -2);
  m.v2 = sdk::Vector(0, 3, 0);
  m.v3 = sdk::Vector(0.5, 0, 0);
  Object()->SetMl(m);
  EXPECT_EQ(Object()->GetMl(), m);

  EXPECT_EQ(Object()->GetName().View(), "Cube.1");
}

}  // namespace
