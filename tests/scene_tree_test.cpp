// scene_tree_test.cpp - the document's tree: the type registry, insertion
// with unique names, cloning, the selection, the comparison of scenes, and
// hierarchies 100,000 objects deep or wide taken through every walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#endif

#include "host/scene.h"

namespace {

using host::Document;
using host::Object;
using host::ObjectState;

// Tests the tree that a Document keeps: its type registry, insertion, cloning, selection and
// comparison, first on a handful of objects and then on 100,000. Small scenes are built with
// create, which takes a state, a parent and a preceding sibling, and are then checked through the
// links up, down, next and pred. A clone starts outside the tree and enters it through insert; a
// removed object leaves the tree but stays owned by its document. The large scenes run on a thread
// with a small stack, from building to destruction.
ObjectState named(std::string name, std::int32_t type = host::type_id::kNull) {
  ObjectState s;
  s.name = std::move(name);
  s.type = type;
  return s;
}

std::vector<std::string> names(const std::vector<Object*>& objects) {
  std::vector<std::string> out;
  for (const Object* op : objects) out.push_back(op->state.name);
  return out;
}

// ---- the type registry -------------------------------------------------------
struct TypeCase {
  std::int32_t type;
  bool point_object;
  // Compared as a whole word and not bit by bit, so a further flag on one of these types fails the
  // test until the table follows.
  std::uint32_t info;
};

TEST(SceneTypes, InstanceTestsAndInformationWordFollowTheRegistry) {
  // The spline primitives form a range that includes both ends: 5175 and 5189 carry 0x80, 5190
  // does not. Carrying that bit and being a point object are separate properties; in this table
  // only 5101 has both.
  const TypeCase cases[] = {
      {5100, true, 0},      // polygon
      {5101, true, 0x80},   // spline
      {5108, true, 0},      // free-form deformation
      {5140, false, 0},     // null
      {5118, false, 0},     // sweep
      {5175, false, 0x80},  // first spline primitive
      {5189, false, 0x80},  // last spline primitive
      {5190, false, 0},
      {5162, false, 0},     // a primitive
      {424242, false, 0},   // unknown to the registry
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    // This covers 424242 as well, so a type need not be registered to count as an instance of
    // itself.
    EXPECT_TRUE(host::type_is_instance_of(c.type, c.type));
    EXPECT_EQ(host::type_is_instance_of(c.type, host::type_id::kPointObject), c.point_object);
    EXPECT_EQ(host::type_info(c.type), c.info);
  }
  EXPECT_FALSE(host::type_is_instance_of(5101, 5100));  // a spline is no polygon
  EXPECT_FALSE(host::type_is_instance_of(5156, 5100));
}

TEST(SceneTypes, EveryNameMapsBackToItsType) {
  for (std::int32_t type = 5000; type < 5300; ++type) {
    const std::string name = host::type_name(type);
    const auto back = host::type_from_name(name);
    // Numbers whose name does not map back are passed over. Two types that shared one name would
    // fail here, since the name can lead back to only one of them.
    if (back) {
      EXPECT_EQ(*back, type) << name;
    }
  }
  // The loop above would also pass if no name mapped back at all, so a few fixed pairs pin the
  // table down. The last check shows that names are case-sensitive.
  EXPECT_EQ(host::type_from_name("polygon"), 5100);
  EXPECT_EQ(host::type_from_name("emitter"), 5109);
  EXPECT_EQ(host::type_name(424242), "424242");
  EXPECT_FALSE(host::type_from_name("Polygon"));
}

// ---- insertion -------------------------------------------------------------------
struct NameCase {
  const char* what;
  std::vector<std::string> level;  // names already at the insertion level
  std::string name;
  bool check;
  std::string expected;
};

TEST(SceneInsert, UniqueNameCheckAppendsTheFirstFreeNumber) {
  // The search starts at .1 and takes the first gap: with Cube, Cube.1 and Cube.3 present the
  // result is Cube.2, not Cube.4.
  const NameCase cases[] = {
      {"free name stays", {"Cube"}, "Sphere", true, "Sphere"},
      {"taken name gets .1", {"Cube"}, "Cube", true, "Cube.1"},
      {"next free number", {"Cube", "Cube.1", "Cube.3"}, "Cube", true, "Cube.2"},
      {"without the check", {"Cube"}, "Cube", false, "Cube"},
      {"empty level", {}, "Cube", true, "Cube"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    Object* parent = doc.create(named("Parent"));
    Object* pred = nullptr;
    for (const std::string& n : c.level) pred = doc.create(named(n), parent, pred);
    // Only the insertion level counts for a clash. In the first case a Sphere already stands at
    // the top level, yet the clone keeps the name Sphere below Parent.
    Object* loose = doc.create(named(c.name));  // same name elsewhere in the tree
    Object* clone = doc.clone(*loose, true);
    // A parent with a null pred means the first place among its children, ahead of the existing
    // level, as the check of down() below confirms.
    ASSERT_TRUE(doc.insert(clone, parent, nullptr, c.check));
    EXPECT_EQ(clone->state.name, c.expected);
    EXPECT_EQ(parent->down(), clone);
    EXPECT_EQ(loose->state.name, c.name);
  }
}

TEST(SceneInsert, LinksFollowTheRequestedPlace) {
  Document doc;
  Object* a = doc.create(named("A"));
  Object* c = doc.create(named("C"), nullptr, a);
  Object* b = doc.clone(*a, false);
  b->state.name = "B";
  // B goes directly after A, so C, which followed A until now, has to take B as its pred.
  ASSERT_TRUE(doc.insert(b, nullptr, a, false));
  EXPECT_EQ(names(doc.all()), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(b->pred(), a);
  EXPECT_EQ(b->next(), c);
  EXPECT_EQ(c->pred(), b);

  // Removal joins the neighbours A and C again but does not delete B. The document still owns it,
  // so the pointer stays valid and B can be inserted a second time, now below C.
  ASSERT_TRUE(doc.remove(b));
  EXPECT_EQ(a->next(), c);
  EXPECT_EQ(c->pred(), a);
  EXPECT_FALSE(b->in_tree());
  EXPECT_TRUE(doc.owns(b));
  ASSERT_TRUE(doc.insert(b, c, nullptr, false));
  EXPECT_EQ(b->up(), c);
  EXPECT_EQ(names(doc.all()), (std::vector<std::string>{"A", "C", "B"}));
}

TEST(SceneInsert, RefusesWhatDoesNotFit) {
  Document doc, other;
  Object* a = doc.create(named("A"));
  Object* child = doc.create(named("Child"), a);
  Object* clone = doc.clone(*a, true);
  // The state comes from doc, but the copy belongs to the document whose clone was called, here
  // other.
  Object* foreign = other.clone(*a, false);

  EXPECT_FALSE(doc.insert(a, nullptr, nullptr, false)) << "already in the tree";
  EXPECT_FALSE(doc.insert(clone->down(), nullptr, nullptr, false)) << "inside a detached subtree";
  EXPECT_FALSE(doc.insert(foreign, nullptr, nullptr, false)) << "another document's object";
  EXPECT_FALSE(doc.insert(clone, a, a, false)) << "pred is no child of parent";
  EXPECT_FALSE(doc.insert(clone, foreign, nullptr, false)) << "parent outside the tree";
  EXPECT_EQ(doc.create(named("X"), clone), nullptr) << "parent outside the tree";
  // A refused call must not leave half-made links behind. It also has to leave clone detached,
  // because the accepted insert below uses it.
  EXPECT_EQ(names(doc.all()), (std::vector<std::string>{"A", "Child"}));
  // Without a parent, pred alone says where: after it, below its parent.
  EXPECT_TRUE(doc.insert(clone, nullptr, child, false));
  EXPECT_EQ(clone->up(), a);
  EXPECT_EQ(child->next(), clone);
}

// ---- cloning ---------------------------------------------------------------------
TEST(SceneClone, DeepCopiesTheSubtreeAndNoHierarchyOnlyTheObject) {
  Document doc;
  Object* root = doc.create(named("Root", host::type_id::kPolygon));
  root->state.points = {{1, 2, 3}};
  Object* a = doc.create(named("A"), root);
  doc.create(named("A1"), a);
  doc.create(named("B"), root, a);
  doc.create(named("Sibling"), nullptr, root);  // never copied

  Object* deep = doc.clone(*root, true);
  EXPECT_FALSE(deep->in_tree());
  EXPECT_EQ(deep->up(), nullptr);
  ASSERT_NE(deep->down(), nullptr);
  EXPECT_EQ(deep->down()->state.name, "A");
  EXPECT_EQ(deep->down()->down()->state.name, "A1");
  EXPECT_EQ(deep->down()->next()->state.name, "B");
  EXPECT_EQ(deep->next(), nullptr);
  // identical compares the states alone, which is why the links are checked one by one above. The
  // shallow copy passes the same comparison although it has no children.
  EXPECT_TRUE(host::identical(deep->state, root->state));

  Object* shallow = doc.clone(*root, false);
  EXPECT_EQ(shallow->down(), nullptr);
  EXPECT_TRUE(host::identical(shallow->state, root->state));
  // The copies are independent of the original.
  deep->state.points[0].x = 9;
  EXPECT_EQ(root->state.points[0].x, 1);
}

// ---- selection -------------------------------------------------------------------
TEST(SceneSelection, ModesOfSetActive) {
  Document doc;
  Object* a = doc.create(named("A"));
  Object* b = doc.create(named("B"), nullptr, a);
  // Mode 0 makes the object the whole selection, mode 1 adds it and mode 2 takes it out; the
  // number 7 is refused further down.
  ASSERT_TRUE(doc.set_active(a, 0));
  ASSERT_TRUE(doc.set_active(b, 1));
  EXPECT_EQ(doc.selection(), (std::vector<Object*>{a, b}));
  EXPECT_EQ(doc.active(), b);
  // B was the active object, so taking it out leaves none active; A stays selected but does not
  // move up in its place.
  ASSERT_TRUE(doc.set_active(b, 2));
  EXPECT_EQ(doc.selection(), (std::vector<Object*>{a}));
  EXPECT_EQ(doc.active(), nullptr);
  ASSERT_TRUE(doc.set_active(b, 0));
  EXPECT_EQ(doc.selection(), (std::vector<Object*>{b}));
  EXPECT_FALSE(doc.set_active(doc.clone(*a, false), 0)) << "not in the tree";
  EXPECT_FALSE(doc.set_active(a, 7));
  // Null with mode 0 is a valid request that clears the selection, unlike the detached clone two
  // checks earlier, which is refused.
  EXPECT_TRUE(doc.set_active(nullptr, 0));
  EXPECT_TRUE(doc.selection().empty());
}

TEST(SceneSelection, RemovalTakesObjectsOutOfTheSelection) {
  Document doc;
  Object* a = doc.create(named("A"));
  Object* child = doc.create(named("Child"), a);
  doc.set_active(a, 0);
  doc.set_active(child, 1);
  // Child leaves the tree along with its parent, so one removal must clean up two selected
  // objects, including the active one.
  doc.remove(a);
  EXPECT_TRUE(doc.selection().empty());
  EXPECT_EQ(doc.active(), nullptr);
}

// ---- comparison ------------------------------------------------------------------
void build_pair(Document& doc) {
  Object* a = doc.create(named("A"));
  doc.create(named("A1"), a);
  doc.create(named("B"), nullptr, a);
  doc.set_active(a, 0);
}

TEST(SceneCompare, SameAsSeesEveryDifference) {
  // Each entry starts from an equal pair of scenes. The entries for the kind and the minus zero of
  // a parameter rely on parameter 1 holding the double 0.0, which the test sets first. 0.0 == -0.0
  // holds in C++, so a comparison with == would miss the sign.
  const std::vector<std::pair<const char*, std::function<void(Document&)>>> changes = {
      {"minus zero", [](Document& d) { d.first()->state.ml.off.x = -0.0; }},
      {"minus zero parameter", [](Document& d) { d.first()->state.params.values[1] = -0.0; }},
      {"one more parameter", [](Document& d) { d.first()->state.params.values[2] = 0.0; }},
      {"parameter kind", [](Document& d) { d.first()->state.params.values[1] = std::int32_t{0}; }},
      {"name", [](Document& d) { d.first()->state.name = "Z"; }},
      {"colour", [](Document& d) { d.first()->state.color.xray = 1; }},
      {"shape", [](Document& d) {
         // Moves A1 from below A to the top level right after A. The names in tree order are still
         // A, A1, B, so only a comparison that looks at parents notices the change.
         Object* child = d.first()->down();
         d.remove(child);
         d.insert(child, nullptr, d.first(), false);
       }},
      {"selection", [](Document& d) { d.set_active(d.first()->next(), 1); }},
      {"active", [](Document& d) { d.set_selection(d.selection(), d.first()->next()); }},
      {"one more object", [](Document& d) { d.create(named("C")); }},
  };
  Document reference;
  build_pair(reference);
  reference.first()->state.params.values[1] = 0.0;
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    Document doc;
    build_pair(doc);
    doc.first()->state.params.values[1] = 0.0;
    // Checked before the change, so that the difference found afterwards can come only from that
    // change.
    EXPECT_TRUE(doc.same_as(reference));
    change(doc);
    EXPECT_FALSE(doc.same_as(reference));
    // Asked from both sides, because a comparison that walked only its own parameters or objects
    // could miss an extra one on the other side.
    EXPECT_FALSE(reference.same_as(doc));
  }
}

// ---- 100,000 objects ---------------------------------------------------------------
// Runs body on a thread with a small stack, so that a walk that recursed once
// per object would overflow instead of passing on a large main stack.
void run_with_small_stack(const std::function<void()>& body) {
#if defined(__unix__) || defined(__APPLE__)
  constexpr std::size_t kStack = std::size_t{1} << 20;  // about 10 bytes per level
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStack);
  pthread_t thread;
  // pthread_create wants a plain function taking a void pointer. A lambda without captures
  // converts to one, and the body travels through the argument.
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  // The const_cast is needed only to pass the address as void*; the trampoline turns it back into
  // a pointer to const, so body is not modified.
  const int made = pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&body));
  pthread_attr_destroy(&attr);
  // Joining before the return keeps body alive while the thread uses it. If no thread could be
  // made, control falls through and body runs on the caller's stack, as it does on platforms
  // without pthreads.
  if (made == 0) {
    pthread_join(thread, nullptr);
    return;
  }
#endif
  body();
}

constexpr int kMany = 100000;

// Each object becomes the parent of the next, giving one chain of kMany levels. The offsets i *
// 0.1 are mostly not exact, for example 0.30000000000000004 for i = 3, so the chain also exercises
// number output.
void build_deep(Document& doc) {
  Object* parent = nullptr;
  for (int i = 0; i < kMany; ++i) {
    ObjectState s = named("N" + std::to_string(i));
    s.ml.off = {i * 0.1, 0, 0};
    parent = doc.create(std::move(s), parent);
  }
}

// Each object names the one before it as pred, so the children stay in the order N0, N1 and so on.
// The root comes on top, which makes kMany + 1 objects.
void build_wide(Document& doc) {
  Object* root = doc.create(named("Root"));
  Object* pred = nullptr;
  for (int i = 0; i < kMany; ++i) pred = doc.create(named("N" + std::to_string(i)), root, pred);
}

struct Shape {
  const char* name;
  void (*build)(Document&);
  std::size_t objects;
};
void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

class SceneLarge : public ::testing::TestWithParam<Shape> {};

TEST_P(SceneLarge, BuildCloneCompareSaveLoadDestroy) {
  // An ASSERT that fails inside the lambda leaves only the lambda. GetParam is static, so it can
  // be called here without capturing the fixture.
  run_with_small_stack([] {
    auto doc = std::make_unique<Document>();
    GetParam().build(*doc);
    ASSERT_EQ(doc->all().size(), GetParam().objects);
    doc->set_active(doc->all().back(), 0);

    // A deep clone inserted into a second document is the same scene.
    auto copy = std::make_unique<Document>();
    // Both shapes have a single top-level object, so a deep clone of the first one takes in the
    // whole scene. The selection is not part of a clone and has to be set again before the scenes
    // can compare equal.
    copy->insert(copy->clone(*doc->first(), true), nullptr, nullptr, false);
    copy->set_active(copy->all().back(), 0);
    EXPECT_TRUE(copy->same_as(*doc));
    // The change is in the last object, so the comparison has to get through the whole hierarchy
    // to find it.
    copy->all().back()->state.name = "changed";
    EXPECT_FALSE(copy->same_as(*doc));

    const std::string text = host::save_scene(*doc);
    auto loaded = std::make_unique<Document>();
    const auto error = host::load_scene(text, *loaded);
    ASSERT_FALSE(error) << error->message;
    EXPECT_TRUE(loaded->same_as(*doc));

    // Undo of a group that created the whole hierarchy, then destruction
    // with objects both in the tree and held for redo.
    loaded->start_undo();
    Object* again = loaded->clone(*loaded->first(), true);
    loaded->add_undo(TAVISK_UNDO_NEWOBJ, again);
    // The clone has the same name as the object already at the top level, so the check renames it,
    // for example from N0 to N0.1. That leaves no trace once the undo has taken the clone out
    // again.
    loaded->insert(again, nullptr, nullptr, true);
    loaded->end_undo();
    EXPECT_TRUE(loaded->undo());
    EXPECT_TRUE(loaded->same_as(*doc));
    // Destroyed explicitly while still on the small stack, so a destructor that recursed once per
    // level would show up here.
    doc.reset();
    copy.reset();
    loaded.reset();
  });
}

INSTANTIATE_TEST_SUITE_P(Shapes, SceneLarge,
                         ::testing::Values(Shape{"Deep", build_deep, kMany},
                                           Shape{"Wide", build_wide, kMany + 1}),
                         [](const auto& shape) { return std::string(shape.param.name); });

}  // namespace
