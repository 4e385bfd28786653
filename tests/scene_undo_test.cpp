// scene_undo_test.cpp - the document's undo stack: undo brings the scene
// back exactly and redo re-applies the step, for a table of edits; snapshots
// are shared within a group; objects created in a step leave with undo and
// come back with redo; and objects no step can bring back are freed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/scene.h"

namespace {

using host::Document;
using host::Object;
using host::ObjectState;

constexpr std::int32_t kChange = TAVISK_UNDO_CHANGE;
constexpr std::int32_t kNewObject = TAVISK_UNDO_NEWOBJ;

// Parent (null) with Cube (polygon) and Path (spline) below it, and Other at
// the top; Cube selected and active.
void build(Document& doc) {
  // Every test compares separately built documents with same_as, so this scene must come out the
  // same on each call. The edits look objects up by the names given here and rely on parameter
  // 1200, four points and two tangents being present.
  ObjectState parent;
  parent.name = "Parent";
  Object* p = doc.create(parent);
  ObjectState cube;
  cube.name = "Cube";
  cube.type = host::type_id::kPolygon;
  cube.points = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
  cube.polygons = {{0, 1, 2, 3}};
  cube.params.values[1200] = 0.25;
  Object* c = doc.create(cube, p);
  ObjectState path;
  path.name = "Path";
  path.type = host::type_id::kSpline;
  path.points = {{0, 0, 0}, {0, 0, 10}};
  path.tangents = {{{0, 0, -1}, {0, 0, 1}}, {{0, 0, -1}, {0, 0, 1}}};
  doc.create(path, p, c);
  ObjectState other;
  other.name = "Other";
  doc.create(other, nullptr, p);
  doc.set_active(c, 0);
}

// What the plug-in does to insert a mirrored clone: NEWOBJ, CHANGE, insert,
// CHANGE, make it active, then change it.
void insert_clone(Document& doc, Object* parent, bool with_children) {
  Object* clone = doc.clone(*doc.find("Parent"), with_children);
  // The clone is recorded while still detached, before insert and before its state is touched.
  // Undo can then take it out of the tree, and redo can put the same object back.
  doc.add_undo(kNewObject, clone);
  doc.add_undo(kChange, clone);
  doc.insert(clone, parent, nullptr, true);
  doc.add_undo(kChange, clone);
  doc.set_active(clone, 0);
  clone->state.ml.off.x = -clone->state.ml.off.x;
  // Direct children get only a change record, because they leave and return with the clone. When
  // with_children is false, down() gives null and the loop does nothing.
  for (Object* child = clone->down(); child != nullptr; child = child->next()) {
    doc.add_undo(kChange, child);
    child->state.name += "_mirror";
  }
}

struct Edit {
  const char* name;
  // The same edit runs on several documents, so it must find its objects by name in the document
  // it is given and never hold a pointer from another one.
  std::function<void(Document&)> apply;  // a whole step, records included
};
// GoogleTest calls this to print a parameter; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const Edit& c, std::ostream* os) { *os << c.name; }

// Each entry must alter the scene made by build and leave exactly one undo step.
// StepsUndoInReverseOrder uses the first three by position, so moving entries changes what it
// covers.
const Edit kEdits[] = {
    {"matrix", [](Document& d) {
       Object* cube = d.find("Cube");
       d.start_undo();
       d.add_undo(kChange, cube);
       cube->state.ml.off = {-0.0, 2, 3};
       cube->state.ml.v1 = {-1, 0, 0};
       d.end_undo();
     }},
    {"points, polygons and tangents", [](Document& d) {
       Object* cube = d.find("Cube");
       Object* path = d.find("Path");
       d.start_undo();
       d.add_undo(kChange, cube);
       for (auto& p : cube->state.points) p.x = -p.x;
       // Negating x turns the winding round, so the corners are listed backwards from the same
       // start: 0 1 2 3 becomes 0 3 2 1.
       cube->state.polygons[0] = {0, 3, 2, 1};
       d.add_undo(kChange, path);
       path->state.tangents.clear();
       d.end_undo();
     }},
    {"parameters, name and colour", [](Document& d) {
       Object* cube = d.find("Cube");
       d.start_undo();
       d.add_undo(kChange, cube);
       cube->state.params.values[1200] = -0.25;
       // build sets 1200 but not 1016, so the step covers both altering a stored value and adding
       // one of another type.
       cube->state.params.values[1016] = host::SplineData{{{0, 1}, {1, 0.5}}};
       cube->state.name = "Cube.renamed";
       cube->state.color = {2, {1, 0, 0}, 1};
       d.end_undo();
     }},
    {"a clone with children inserted at the top", [](Document& d) {
       d.start_undo();
       insert_clone(d, nullptr, true);
       d.end_undo();
     }},
    {"a clone without children inserted below Other", [](Document& d) {
       d.start_undo();
       insert_clone(d, d.find("Other"), false);
       d.end_undo();
     }},
    {"nested groups make one step", [](Document& d) {
       d.start_undo();
       d.start_undo();
       d.add_undo(kChange, d.find("Cube"));
       d.find("Cube")->state.ml.off.y = 5;
       // This leaves only the inner level. The record for Other below still has to join the same
       // step, or the count of one step would not hold.
       d.end_undo();
       d.add_undo(kChange, d.find("Other"));
       d.find("Other")->state.ml.off.y = 6;
       d.end_undo();
     }},
    {"a record outside a group", [](Document& d) {
       d.add_undo(kChange, d.find("Other"));
       // The change follows the record and no end_undo marks its finish, so the state redo needs
       // cannot be taken when add_undo runs.
       d.find("Other")->state.name = "Renamed";
     }},
    {"the selection alone", [](Document& d) {
       d.start_undo();
       d.add_undo(kChange, d.find("Other"));
       // No object state is edited here, so the test passes only if same_as also compares the
       // selection.
       d.set_active(d.find("Other"), 1);
       d.end_undo();
     }},
};

class SceneUndoEdit : public ::testing::TestWithParam<Edit> {};

TEST_P(SceneUndoEdit, UndoRestoresExactlyAndRedoReapplies) {
  Document before, after, doc;
  build(before);
  build(after);
  build(doc);
  GetParam().apply(after);
  GetParam().apply(doc);
  // Without this guard an edit with no effect would pass every comparison below.
  ASSERT_FALSE(doc.same_as(before)) << "the edit changes nothing";
  ASSERT_EQ(doc.undo_steps(), 1u);

  // The second round shows that redo leaves a step which can be undone again, not just replayed
  // once.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.same_as(before));
    EXPECT_FALSE(doc.undo()) << "only one step";
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(doc.same_as(after));
    EXPECT_FALSE(doc.redo());
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, SceneUndoEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& edit) {
                           std::string name;
                           // GoogleTest wants unique alphanumeric test names, so spaces and commas
                           // are dropped: "nested groups make one step" becomes
                           // "nestedgroupsmakeonestep". Two entries must not differ only in
                           // dropped characters.
                           for (const char* c = edit.param.name; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(SceneUndo, StepsUndoInReverseOrder) {
  Document states[4];
  for (Document& d : states) build(d);
  Document doc;
  build(doc);
  // states[j]: the scene after the first j edits.
  for (int j = 1; j <= 3; ++j)
    for (int k = 0; k < j; ++k) kEdits[k].apply(states[j]);
  for (int i = 0; i < 3; ++i) kEdits[i].apply(doc);
  ASSERT_TRUE(doc.same_as(states[3]));
  // All three edits touch Cube, so undoing the last one must return to the moved and mirrored Cube
  // of states[2], not to the one from build.
  for (int i = 2; i >= 0; --i) {
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.same_as(states[i])) << "after undoing step " << i;
  }
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(doc.same_as(states[i])) << "after redoing step " << i;
  }
}

TEST(SceneUndo, RecordsOfOneObjectShareTheFirstSnapshot) {
  Document before, doc;
  build(before);
  build(doc);
  Object* path = doc.find("Path");
  Object* cube = doc.find("Cube");
  doc.start_undo();
  // As the tangent step records: once per tangent, a million times over.
  for (int i = 0; i < 1000000; ++i) {
    ASSERT_TRUE(doc.add_undo(kChange, path));
    // The loop ends with a.z at 999998 and 999999, while build set both to -1, so a snapshot taken
    // at any later record would restore wrong values.
    path->state.tangents[static_cast<std::size_t>(i) % 2].a.z = i;
  }
  doc.add_undo(kChange, cube);
  cube->state.points.clear();
  // The points are already gone at this second record; a fresh snapshot here could bring back an
  // empty Cube.
  doc.add_undo(kChange, cube);
  // One snapshot for Path and one for Cube, despite more than a million records.
  EXPECT_EQ(doc.undo_snapshots(), 2u);
  doc.end_undo();
  ASSERT_TRUE(doc.undo());
  EXPECT_TRUE(doc.same_as(before)) << "undo restores the state of the first record";
}

TEST(SceneUndo, CreatedObjectsLeaveWithUndoAndReturnWithRedo) {
  Document doc;
  build(doc);
  Object* other = doc.find("Other");
  doc.start_undo();
  insert_clone(doc, other, true);
  doc.end_undo();
  Object* clone = other->down();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->state.name, "Parent");
  EXPECT_EQ(doc.active(), clone);

  ASSERT_TRUE(doc.undo());
  EXPECT_FALSE(clone->in_tree());
  EXPECT_TRUE(doc.owns(clone)) << "kept for redo";
  EXPECT_EQ(other->down(), nullptr);
  EXPECT_EQ(doc.active(), doc.find("Cube"));
  // No record in the step names Cube, yet it must be selected again after undo.
  EXPECT_EQ(doc.selection(), std::vector<Object*>{doc.find("Cube")});

  ASSERT_TRUE(doc.redo());
  EXPECT_EQ(other->down(), clone) << "the same object, back in its place";
  EXPECT_TRUE(clone->in_tree());
  EXPECT_EQ(doc.active(), clone);
  ASSERT_NE(clone->down(), nullptr);
  EXPECT_EQ(clone->down()->state.name, "Cube_mirror");
}

TEST(SceneUndo, SeveralCreatedObjectsComeBackInOrder) {
  Document doc, after;
  const auto edit = [](Document& d) {
    d.start_undo();
    Object* top = d.find("Other");
    Object* a = d.clone(*top, false);
    Object* b = d.clone(*top, false);
    Object* c = d.clone(*top, false);
    a->state.name = "A";
    b->state.name = "B";
    c->state.name = "C";
    // Recorded in another order than they go in, and c lands inside a.
    d.add_undo(kNewObject, b);
    d.add_undo(kNewObject, a);
    d.add_undo(kNewObject, c);
    d.insert(a, nullptr, top, false);
    d.insert(b, nullptr, top, false);  // between Other and A
    // The top level now reads Parent, Other, B, A, with C below A. Redo must rebuild this order
    // although the records run B, A, C.
    d.insert(c, a, nullptr, false);
    d.end_undo();
  };
  build(doc);
  build(after);
  edit(doc);
  edit(after);
  ASSERT_TRUE(doc.undo());
  ASSERT_TRUE(doc.redo());
  EXPECT_TRUE(doc.same_as(after));
}

TEST(SceneUndo, AGroupLeftOpenIsClosedByUndo) {
  Document before, doc;
  build(before);
  build(doc);
  doc.start_undo();
  doc.add_undo(kChange, doc.find("Cube"));
  doc.find("Cube")->state.ml.off.z = 4;
  EXPECT_TRUE(doc.undo_group_open());
  // Undo first closes the open group into a step and then reverts it, so the late end_undo below
  // finds nothing to close and returns false.
  EXPECT_TRUE(doc.undo());
  EXPECT_FALSE(doc.undo_group_open());
  EXPECT_TRUE(doc.same_as(before));
  EXPECT_FALSE(doc.end_undo()) << "no group is open any more";
}

TEST(SceneUndo, EmptyGroupsAndRefusedRecordsMakeNoStep) {
  Document doc, other;
  build(doc);
  build(other);
  doc.start_undo();
  EXPECT_FALSE(doc.add_undo(41, doc.find("Cube"))) << "an undo type the host does not know";
  EXPECT_FALSE(doc.add_undo(kChange, other.find("Cube"))) << "another document's object";
  EXPECT_FALSE(doc.add_undo(kChange, nullptr));
  doc.end_undo();
  // A group that closes without an accepted record adds no step, so undo has nothing to revert.
  EXPECT_EQ(doc.undo_steps(), 0u);
  EXPECT_FALSE(doc.undo());
}

// A new step ends redo; the objects only the dropped steps could bring back
// are freed, while an object that an older step still names stays.
TEST(SceneUndo, DroppedRedoFreesOnlyWhatNoStepNames) {
  Document doc;
  build(doc);
  Object* cube = doc.find("Cube");

  Object* kept = doc.clone(*cube, false);
  doc.add_undo(kChange, kept);  // step 1 names it while it is detached
  kept->state.name = "Kept";
  doc.start_undo();  // step 2 creates it
  doc.add_undo(kNewObject, kept);
  doc.insert(kept, nullptr, nullptr, false);
  doc.end_undo();
  Object* gone = doc.clone(*cube, true);
  doc.start_undo();  // step 3 creates this one
  doc.add_undo(kNewObject, gone);
  doc.insert(gone, nullptr, nullptr, true);
  doc.end_undo();

  ASSERT_TRUE(doc.undo());
  // Steps 3 and 2 now wait for redo and both clones are detached, while step 1 is still on the
  // undo side.
  ASSERT_TRUE(doc.undo());
  EXPECT_TRUE(doc.owns(gone));
  doc.add_undo(kChange, cube);  // step 4 drops steps 3 and 2
  EXPECT_EQ(doc.redo_steps(), 0u);
  // The object behind gone no longer exists here, so the pointer may only be passed to owns and
  // not read through.
  EXPECT_FALSE(doc.owns(gone));
  ASSERT_TRUE(doc.owns(kept));

  // This reverts step 4; the next call reaches step 1, whose snapshot holds the name the clone
  // copied from Cube.
  ASSERT_TRUE(doc.undo());
  ASSERT_TRUE(doc.undo());  // step 1 still restores it
  EXPECT_EQ(kept->state.name, "Cube");
}

}  // namespace
