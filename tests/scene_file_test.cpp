// scene_file_test.cpp - the scene file: what save_scene writes reads back as
// the same scene, bit for bit; every malformed file gets its "LINE:COL:"
// message and leaves the document as it was; the example scenes load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "host/scene.h"

namespace {

using host::Document;
using host::Object;
using host::ObjectState;

// Tests the scene file in both directions by running load_scene, save_scene and write_scene on
// real Document objects. One builder fills a scene with awkward values; some tests send that scene
// through text and back, others use it as the content that a refused load must leave untouched.
// load_scene and write_scene hand back an optional error, so a false result means success. A table
// of broken texts drives one parameterised test, which loads each text whole and then byte by byte
// through a SceneSource. The remaining tests cover number rounding, quoting in messages, chunked
// input, deep nesting and values the writer refuses.
ObjectState tricky_object() {
  ObjectState s;
  // The name mixes quotes, a backslash, a two-byte UTF-8 character, a tab and the control byte
  // 0x01, so the writer has to escape some bytes and pass others through. The reader refuses raw
  // control characters, so an unescaped tab here would make the saved text unreadable.
  s.name = "Mesh \"quoted\" \\ \xC3\xA9\t\x01";
  s.type = host::type_id::kPolygon;
  // These doubles sit at the edges of the format: negative zero, the subnormal 1e-310, the largest
  // and the smallest normal value, and the smallest subnormal with a minus sign. The literal
  // 9007199254740993.0 is 2^53 + 1 and is already stored as 9007199254740992, so the round trip
  // starts from the rounded value.
  s.ml = {{0.1, -0.0, 1e-310}, {1.0 / 3, 2.0 / 3, -1e300},
          {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), 9007199254740993.0},
          {123456789012345680.0, -5e-324, 0.30000000000000004}};
  s.points = {{1, 2, 3}, {-0.0, 0.5, 7e22}, {4, 5, 6}, {7, 8, 9}};
  // The second face, 0, 1, 2, 2, is a triangle in its stored form. Each index must stay below the
  // four points set above, or the reader would refuse the file that was just saved.
  s.polygons = {{0, 1, 2, 3}, {0, 1, 2, 2}};
  s.tangents = {{{0.1, 0.2, 0.3}, {-0.1, -0.2, -0.3}}};
  // The lowest 32-bit integer, spelled as a subtraction because the literal 2147483648 does not
  // fit a 32-bit int.
  s.params.values[1300] = std::int32_t{-2147483647 - 1};
  // The sum is 0.30000000000000004 and not 0.3, so a writer that rounds to 15 digits would change
  // it.
  s.params.values[1201] = 0.1 + 0.2;
  s.params.values[1200] = true;
  s.params.values[1002] = TaviskVector{1e-7, -0.0, 3};
  s.params.values[1016] = host::SplineData{{{0, 0.1}, {1, -1e-300}}};
  s.params.values[7] = std::string("line\nbreak");
  // A negative id and an empty string are both legal, so a parameter must not vanish because its
  // value is empty or its key has a minus sign.
  s.params.values[-3] = std::string();
  s.color = {2, {0.9, 0.1, 1.0 / 7}, 1};
  return s;
}

// Puts Child below Mesh, Spline below Child, and Last beside Mesh at the top level. The steps are
// fixed, so two documents built here compare equal, which the tests for malformed and chunked
// input rely on.
void build_tricky(Document& doc) {
  Object* mesh = doc.create(tricky_object());
  ObjectState child;
  child.name = "Child";
  child.type = 424242;  // a type the registry does not name
  Object* c = doc.create(child, mesh);
  ObjectState spline;
  spline.name = "Spline";
  spline.type = host::type_id::kSpline;
  doc.create(spline, c);
  ObjectState last;
  last.name = "Last";
  Object* l = doc.create(last, nullptr, mesh);
  // The selection lists Last before Mesh, against the tree order, and the active object is Child,
  // which is not selected. The file therefore has to store the two separately, as neither can be
  // derived from the other.
  doc.set_selection({l, mesh}, c);
}

TEST(SceneFile, SaveThenLoadGivesTheSameSceneBitForBit) {
  Document doc;
  build_tricky(doc);
  const std::string text = host::save_scene(doc);
  Document loaded;
  const auto error = host::load_scene(text, loaded);
  ASSERT_FALSE(error) << error->message << "\n" << text;
  EXPECT_TRUE(loaded.same_as(doc)) << text;
  // same_as looks only at the loaded values. Saving again and comparing the text also catches a
  // change in member order or in the spelling of a number.
  EXPECT_EQ(host::save_scene(loaded), text);
  EXPECT_EQ(loaded.find("Child")->state.type, 424242);
}

TEST(SceneFile, EmptyDocumentRoundTrips) {
  Document doc, loaded;
  const std::string text = host::save_scene(doc);
  ASSERT_FALSE(host::load_scene(text, loaded));
  EXPECT_TRUE(loaded.same_as(doc));
}

TEST(SceneFile, ReadsTheDocumentedFormat) {
  // The text uses both spellings of a type: the number 5100 for Cube and the name "light" for its
  // child. Parameter ids are JSON member names and therefore quoted, and each value is wrapped in
  // an object whose single member names its kind.
  const char* text = R"({ "objects": [ { "name": "Cube", "type": 5100,
        "matrix": { "off": [0,0,0], "v1": [1,0,0], "v2": [0,1,0], "v3": [0,0,1] },
        "points": [[1,2,3], [4,5,6], [7,8,9], [0,0,0]], "polygons": [[0,1,2,3], [0,1,2]],
        "tangents": [[0,0,0, 1,1,1]],
        "params": { "1300": {"int": 3}, "1201": {"float": 0.5}, "1200": {"bool": true},
                    "1002": {"vector": [1,2,3]}, "1016": {"spline": [[0,0],[1,1]]},
                    "7": {"string": "x"} },
        "color": { "mode": 0, "color": [1,0,0], "xray": false },
        "children": [ { "name": "Light", "type": "light" } ] } ],
     "selection": ["Cube"], "active": "Cube" })";
  Document doc;
  const auto error = host::load_scene(text, doc);
  ASSERT_FALSE(error) << error->message;
  const Object* cube = doc.find("Cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->state.type, 5100);
  EXPECT_EQ(cube->state.polygons[1].d, 2) << "a triangle repeats its third index";
  // The six numbers of a tangent are two triples in order, and the second one becomes b. From
  // 0,0,0, 1,1,1 that makes b.y 1; with the triples swapped it would be 0.
  EXPECT_EQ(cube->state.tangents[0].b.y, 1);
  EXPECT_EQ(std::get<std::int32_t>(cube->state.params.values.at(1300)), 3);
  EXPECT_EQ(std::get<double>(cube->state.params.values.at(1201)), 0.5);
  EXPECT_EQ(std::get<bool>(cube->state.params.values.at(1200)), true);
  EXPECT_EQ(std::get<TaviskVector>(cube->state.params.values.at(1002)).z, 3);
  EXPECT_EQ(std::get<host::SplineData>(cube->state.params.values.at(1016)).knots.size(), 2u);
  EXPECT_EQ(std::get<std::string>(cube->state.params.values.at(7)), "x");
  EXPECT_EQ(cube->state.color.color.x, 1);
  EXPECT_EQ(cube->down()->state.type, host::type_id::kLight);
  // Cube is looked up again because the variable cube points to a const Object, while the
  // selection holds plain Object pointers.
  EXPECT_EQ(doc.selection(), std::vector<Object*>{doc.find("Cube")});
  EXPECT_EQ(doc.active(), cube);
}

// Here "active" comes before "objects", "polygons" before "points", and the name last of all. A
// name can be resolved, or an index checked, only once what it refers to has been read, so neither
// check can be final at the moment its member is met.
TEST(SceneFile, MembersMayComeInAnyOrder) {
  Document doc;
  const auto error = host::load_scene(
      R"({"active": "A", "objects": [{"polygons": [[0, 1, 2]], "type": "polygon",
          "points": [[0,0,0], [1,0,0], [0,1,0]], "name": "A"}], "selection": ["A"]})",
      doc);
  ASSERT_FALSE(error) << error->message;
  EXPECT_EQ(doc.first()->state.polygons.size(), 1u);
  EXPECT_EQ(doc.active(), doc.first());
}

// One broken text with the place and the wording its error must have. Each entry needs either
// where or at: an entry with both null would hand a null pointer to the search in the test.
struct Malformed {
  // Becomes the test name once everything but letters and digits is dropped. Two entries must
  // still differ after that, because gtest demands unique names: "a b" and "ab" would collide.
  const char* what;
  // A std::string and not a char pointer, since some texts hold NUL bytes and are built with an
  // explicit length.
  std::string text;
  // Where the error is: "LINE:COL" as given, or (for one-line texts) the
  // column where the fragment `at` first begins.
  const char* where;
  // The search starts at the beginning of the text, so the fragment must not occur before the
  // offending value. In {"objects": {}} the fragment {} is found at index 12, which gives 1:13.
  const char* at;
  const char* message;  // a part of what follows the position
};

// gtest finds this function by argument-dependent lookup when it prints a parameter; without it
// the output would be a dump of the struct's bytes.
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.what; }

// nested(2) gives [[]]. In the case for too deep nesting the scene's own brace is level 1, so the
// 600,000th bracket opens level 600,001, the first one refused. Twelve characters stand before the
// brackets, which puts it in column 12 + 600000 = 600012.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Leaves the scene, the array and the object open and ends with a comma, so a case adds its member
// and then closes with }]}. Name and type are already there, so no error about a missing one can
// get in the way of the error under test.
const std::string kObj = R"({"objects": [{"name": "A", "type": "polygon", )";
// Three points make 0, 1 and 2 the valid polygon indices and 3 the first one refused. The trailing
// comma means that another member has to follow.
const std::string kPoints = R"("points": [[0,0,0],[1,0,0],[0,1,0]], )";

// An unexpected end is reported one column past the last character: the truncated text ends with a
// brace in column 35 of its third line, so 3:36 is expected. For an unknown or repeated member the
// place is its value, not its name. The entries copy kObj and kPoints during start-up, and objects
// of one source file are initialised in order of definition, so both strings must stay above the
// table.
const Malformed kMalformed[] = {
    // Not JSON at all: the parser's position.
    {"empty", "", "1:1", nullptr, "unexpected end of input"},
    {"only blanks", "  \n  ", "2:3", nullptr, "unexpected end of input"},
    {"truncated", "{\n  \"objects\": [\n    { \"name\": \"A\", \"type\": \"null\" }", "3:36", nullptr,
     "unexpected end of input"},
    {"not JSON", "objects = []", "1:1", nullptr, "invalid literal"},
    {"trailing comma", "{\"objects\": [],}", "1:16", nullptr, "expected string literal"},
    {"bad UTF-8", "{\"objects\": [{\"name\": \"\xff\", \"type\": 5100}]}", "1:24", nullptr, "UTF-8"},
    {"number too large", kObj + R"("points": [[1e999, 0, 0]]}]})", nullptr, "1e999", "number overflow"},
    {"nesting too deep", "{\"objects\": " + nested(600001) + "}", "1:600012", nullptr,
     "nesting deeper than 600000 levels"},
    // JSON, but no scene: the offending value.
    {"scene not an object", "[]", "1:1", nullptr, "the scene must be an object"},
    {"unknown top member", R"({"object": []})", nullptr, "[]", "unknown member \"object\""},
    {"objects not an array", R"({"objects": {}})", nullptr, "{}", "\"objects\" must be an array"},
    {"object not an object", R"({"objects": [3]})", nullptr, "3", "an entry of \"objects\" or \"children\" must be an object"},
    {"missing name", R"({"objects": [{"type": 5100}]})", nullptr, "{\"type", "needs a \"name\""},
    {"missing type", R"({"objects": [{"name": "A"}]})", nullptr, "{\"name", "needs a \"type\""},
    {"name not a string", R"({"objects": [{"name": 1, "type": 5100}]})", nullptr, "1,",
     "\"name\" must be a string"},
    {"type a bool", R"({"objects": [{"name": "A", "type": true}]})", nullptr, "true",
     "\"type\" must be a type number or a type name"},
    {"unknown type name", R"({"objects": [{"name": "A", "type": "cubee"}]})", nullptr, "\"cubee",
     "unknown type name \"cubee\""},
    {"type beyond 32 bits", R"({"objects": [{"name": "A", "type": 4294967296}]})", nullptr, "4294967296",
     "out of the 32-bit range"},
    {"duplicate member", R"({"objects": [{"name": "A", "type": 1, "name": "B"}]})", nullptr, "\"B\"",
     "duplicate member \"name\""},
    {"unknown member", kObj + R"("colour": {}}]})", nullptr, "{}}", "unknown member \"colour\""},
    {"point of two numbers", kObj + R"("points": [[1, 2]]}]})", nullptr, "[1, 2]",
     "a point must be an array of 3 numbers"},
    {"point with a string", kObj + R"("points": [[1, "2", 3]]}]})", nullptr, "\"2\"",
     "a point must be a number"},
    {"polygon index outside the points", kObj + kPoints + R"("polygons": [[0, 1, 3]]}]})", nullptr,
     "3]]", "polygon index 3 names no point (the object has 3 points)"},
    {"negative polygon index", kObj + kPoints + R"("polygons": [[0, -1, 2]]}]})", nullptr, "-1",
     "polygon index -1 names no point"},
    {"polygon of two indices", kObj + kPoints + R"("polygons": [[0, 1]]}]})", nullptr, "[0, 1]",
     "3 or 4 point indices"},
    {"polygon of five indices", kObj + kPoints + R"("polygons": [[0, 1, 2, 0, 1]]}]})", nullptr,
     "[0, 1, 2, 0, 1]", "3 or 4 point indices"},
    {"polygon index not an integer", kObj + kPoints + R"("polygons": [[0, 0.5, 2]]}]})", nullptr,
     "0.5", "a polygon index must be an integer"},
    {"matrix member unknown", kObj + R"("matrix": {"v4": [0,0,0]}}]})", nullptr, "[0,0,0]",
     "unknown member \"v4\""},
    {"matrix not an object", kObj + R"("matrix": [1,0,0]}]})", nullptr, "[1,0,0]",
     "\"matrix\" must be an object"},
    {"tangent of three numbers", kObj + R"("tangents": [[0,0,0]]}]})", nullptr, "[0,0,0]",
     "a tangent must be an array of 6 numbers"},
    {"parameter id not a number", kObj + R"("params": {"abc": {"int": 1}}}]})", nullptr, "{\"int",
     "parameter \"abc\" is not a 32-bit number"},
    {"parameter kind unknown", kObj + R"("params": {"1": {"double": 1}}}]})", nullptr, "1}",
     "unknown member \"double\""},
    {"parameter of two kinds", kObj + R"("params": {"1": {"int": 1, "float": 2}}}]})", nullptr,
     "{\"int", "exactly one of"},
    {"int parameter not an integer", kObj + R"("params": {"1": {"int": 1.5}}}]})", nullptr, "1.5",
     "\"int\" must be an integer"},
    {"repeated parameter", kObj + R"("params": {"1": {"int": 1}, "01": {"int": 2}}}]})", nullptr,
     "{\"int\": 2", "duplicate parameter 1"},
    {"spline knot of one number", kObj + R"("params": {"1": {"spline": [[0]]}}}]})", nullptr, "[0]",
     "a spline knot must be an array of 2 numbers"},
    {"colour mode a string", kObj + R"("color": {"mode": "on"}}]})", nullptr, "\"on\"",
     "\"mode\" must be an integer"},
    {"xray not a bool", kObj + R"("color": {"xray": 1}}]})", nullptr, "1}",
     "\"xray\" must be true or false"},
    {"children not an array", kObj + R"("children": {}}]})", nullptr, "{}}",
     "\"children\" must be an array"},
    {"error in a child", kObj + R"("children": [{"name": "B", "type": "nope"}]}]})", nullptr,
     "\"nope\"", "unknown type name \"nope\""},
    {"selection names nothing", R"({"objects": [], "selection": ["Cube"]})", nullptr, "\"Cube\"",
     "\"selection\" names no object: \"Cube\""},
    {"selection not an array", R"({"selection": "Cube"})", nullptr, "\"Cube\"",
     "\"selection\" must be an array"},
    {"active names nothing", R"({"active": "Cube"})", nullptr, "\"Cube\"",
     "\"active\" names no object"},
    // Values that would be read as something else.
    {"number too small for a double", kObj + R"("points": [[4e-400, 0, 0]]}]})", nullptr, "4e-400",
     "number underflow parsing '4e-400'"},
    {"long number", kObj + "\"points\": [[1" + std::string(400, '0') + ", 0, 0]]}]}", nullptr, "1000",
     "number overflow parsing '1000"},
    {"data after the scene", std::string("{\"objects\": []}\0garbage", 23), "1:16", nullptr,
     "unexpected data after the scene"},
    {"a second scene", "{\"objects\": []}\n{}", "2:1", nullptr, "unexpected data after the scene"},
    {"binary bytes", std::string("\0\x01\x02\xfe", 4), "1:1", nullptr, "invalid literal"},
    {"UTF-8 surrogate", "{\"objects\": [{\"name\": \"a\xed\xa0\x80\", \"type\": 5100}]}", "1:25", nullptr,
     "UTF-8"},
    {"overlong UTF-8", "{\"objects\": [{\"name\": \"\xc0\xaf\", \"type\": 5100}]}", "1:24", nullptr, "UTF-8"},
    {"UTF-8 cut off", "{\"objects\": [{\"name\": \"\xe2\x82\", \"type\": 5100}]}", "1:24", nullptr, "UTF-8"},
    {"lone surrogate escape", kObj + R"("params": {"1": {"string": "\ud800"}}}]})", nullptr, "\\ud800",
     "surrogate"},
    {"raw control character", "{\"objects\": [{\"name\": \"a\tb\", \"type\": 5100}]}", "1:25", nullptr,
     "must be escaped"},
    {"raw control character in a member name", "{\"obj\x01" "ects\": []}", "1:6", nullptr, "must be escaped"},
    {"unknown escape", kObj + R"("params": {"1": {"string": "\q"}}}]})", nullptr, "\\q", "unknown escape"},
    {"leading zero", kObj + R"("points": [[01, 0, 0]]}]})", nullptr, "1, 0, 0", "invalid number"},
    {"fraction without digits", kObj + R"("points": [[1., 0, 0]]}]})", nullptr, ", 0, 0]]", "a digit must follow '.'"},
    {"minus alone", kObj + R"("points": [[-, 0, 0]]}]})", nullptr, "-,", "a digit must follow '-'"},
    {"missing colon", R"({"objects" []})", nullptr, "[]", "expected ':'"},
    {"missing comma", R"({"objects": [] "selection": []})", nullptr, "\"selection", "expected ',' or '}'"},
    // Checked where the whole object is known.
    {"polygon index before the points", kObj + R"("polygons": [[0, 1, 2], [2, 1, 7]], )" + kPoints +
     R"("tangents": []}]})", nullptr, "7]]", "polygon index 7 names no point (the object has 3 points)"},
    {"polygons without points", kObj + R"("polygons": [[0, 1, 2]]}]})", nullptr, "0, 1, 2",
     "polygon index 0 names no point (the object has 0 points)"},
    {"point of four numbers", kObj + R"("points": [[1, 2, 3, 4]]}]})", nullptr, "[1, 2, 3, 4]",
     "a point must be an array of 3 numbers"},
    {"active not a name", R"({"objects": [], "active": 3})", nullptr, "3}", "\"active\" must name an object"},
    {"selection entry not a name", R"({"objects": [{"name": "A", "type": 1}], "selection": [{}]})", nullptr,
     "{}]", "\"selection\" must name an object"},
    // A syntax error after a scene error is what the file is told about.
    {"broken after a wrong value", R"({"objects": 3, "selection": [)", "1:30", nullptr,
     "unexpected end of input"},
};

class SceneFileMalformed : public ::testing::TestWithParam<Malformed> {};

// Both loads go into a document that already holds a scene, and a twin that is never loaded into
// serves for comparison. An empty document could not show that content, selection and active
// object survive an error.
TEST_P(SceneFileMalformed, NamesThePlaceAndLeavesTheDocumentAlone) {
  const Malformed& c = GetParam();
  Document doc, reference;
  build_tricky(doc);
  build_tricky(reference);
  const auto error = host::load_scene(c.text, doc);
  ASSERT_TRUE(error) << "accepted";
  // The expected place includes the colon and blank that follow it, so 1:1 does not accept a
  // message that begins with 1:16.
  const std::string where =
      (c.where != nullptr ? std::string(c.where)
                          : "1:" + std::to_string(c.text.find(c.at) + 1)) + ": ";
  // Guards the table itself. If the fragment is not in the text, find returns npos and adding 1
  // wraps it to 0, so the expected place would read 1:0 and a typo in the entry would look like an
  // error of the loader.
  ASSERT_TRUE(c.where != nullptr || c.text.find(c.at) != std::string::npos);
  EXPECT_EQ(error->message.substr(0, where.size()), where) << error->message;
  EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
  EXPECT_TRUE(doc.same_as(reference));

  // The same text from a pipe, a byte at a time, gets the same answer.
  std::size_t at = 0;
  // A source appends its next bytes to out and returns whether more will follow. It returns false
  // together with the last byte, and for the empty text it appends nothing and returns false on
  // the first call.
  const host::SceneSource byte_by_byte = [&](std::string& out) {
    if (at < c.text.size()) out += c.text[at++];
    return at < c.text.size();
  };
  const auto piecewise = host::load_scene(byte_by_byte, doc);
  ASSERT_TRUE(piecewise);
  // The whole messages are compared, so neither the position nor the quoted part may depend on
  // where the input was cut.
  EXPECT_EQ(piecewise->message, error->message);
  EXPECT_TRUE(doc.same_as(reference));
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneFileMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& c) {
                           // gtest allows only letters, digits and underscores here, so "type a
                           // bool" becomes typeabool. The cast to unsigned char matters because
                           // isalnum is undefined for negative values other than EOF.
                           std::string name;
                           for (const char* p = c.param.what; *p != '\0'; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// Loading replaces the content and the undo history.
TEST(SceneFile, LoadReplacesContentAndHistory) {
  Document doc;
  build_tricky(doc);
  // Recorded before the load, so that the check for zero undo steps is about more than a document
  // fresh from its builder.
  doc.add_undo(TAVISK_UNDO_CHANGE, doc.first());
  // The new text has neither "selection" nor "active", so both must end up empty instead of
  // keeping pointers to objects that the load replaced.
  ASSERT_FALSE(host::load_scene(R"({"objects": [{"name": "Only", "type": "null"}]})", doc));
  EXPECT_EQ(doc.all().size(), 1u);
  EXPECT_EQ(doc.undo_steps(), 0u);
  EXPECT_TRUE(doc.selection().empty());
  EXPECT_EQ(doc.active(), nullptr);
}

TEST(SceneFile, TheExampleSceneLoads) {
  // The build has to define TAVISK_SOURCE_DIR as a string naming the directory that holds
  // examples.
  std::ifstream in(std::string(TAVISK_SOURCE_DIR) + "/examples/scene.json");
  ASSERT_TRUE(in) << "examples/scene.json is missing";
  std::stringstream text;
  text << in.rdbuf();
  Document doc;
  const auto error = host::load_scene(text.str(), doc);
  ASSERT_FALSE(error) << error->message;
  // An ASSERT and not an EXPECT, because calling front() on an empty vector is undefined. The
  // pointer checks below stop the test for the same reason, before the pointers are followed.
  ASSERT_FALSE(doc.selection().empty());
  const Object* selected = doc.selection().front();
  const Object* cube = selected->down();
  ASSERT_NE(cube, nullptr) << "the selected group holds the cube";
  EXPECT_TRUE(cube->is_instance_of(host::type_id::kPolygon));
  EXPECT_FALSE(cube->state.polygons.empty());
  const Object* sweep = nullptr;
  // With several sweeps in the scene the last one in the order of all() is kept, and the checks
  // below apply to that one alone.
  for (const Object* op : doc.all())
    if (op->state.type == host::type_id::kSweep) sweep = op;
  ASSERT_NE(sweep, nullptr);
  ASSERT_NE(sweep->down(), nullptr);
  // Only the spline bit is tested, so other bits of the information word may be set without
  // failing the check.
  EXPECT_EQ(sweep->down()->info() & host::kInfoSpline, host::kInfoSpline);
  EXPECT_FALSE(sweep->down()->state.tangents.empty());
  EXPECT_EQ(sweep->state.params.values.count(1016), 1u);
}

// Numbers read back as the nearest double, and an integer keeps its sign.
TEST(SceneFile, NumbersReadAsTheNearestDouble) {
  struct Case {
    const char* text;
    double expected;
  };
  // The value 9007199254740993 is 2^53 + 1, halfway between two doubles, and the tie goes to the
  // even one, 9007199254740992. "-0" loses its sign if it is read as an integer first, and the
  // 30-digit number fits no 64-bit integer. Subnormals such as 1e-310 must be accepted, and 0e-999
  // is a plain zero, whereas 4e-400 in the malformed table is refused because a nonzero number
  // would become zero.
  const Case cases[] = {
      {"-0", -0.0},
      {"0", 0.0},
      {"-0.0", -0.0},
      {"0e-999", 0.0},
      {"5e-324", 5e-324},
      {"1e-310", 1e-310},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"9007199254740993", 9007199254740992.0},
      {"123456789012345678", 123456789012345678.0},
      {"-9223372036854775808", -9223372036854775808.0},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"0.30000000000000004", 0.30000000000000004},
      {"1E2", 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Document doc;
    // The number goes into the text twice, as a float parameter and as a point coordinate, so both
    // are held to the same rounding.
    const std::string text = std::string(R"({"objects": [{"name": "A", "type": 5100, "params": {"1": {"float": )") +
                             c.text + "}}, \"points\": [[" + c.text + ", 0, 0]]}]}";
    const auto error = host::load_scene(text, doc);
    ASSERT_FALSE(error) << error->message;
    const double param = std::get<double>(doc.first()->state.params.values.at(1));
    const double point = doc.first()->state.points[0].x;
    EXPECT_EQ(param, c.expected);
    // The comparison above takes 0.0 and -0.0 as equal, so a lost minus sign shows only in
    // signbit.
    EXPECT_EQ(std::signbit(param), std::signbit(c.expected));
    EXPECT_EQ(std::signbit(point), std::signbit(c.expected));
    EXPECT_EQ(point, c.expected);
  }
}

// Messages show what they quote from the file safely: no raw control or
// invalid bytes reach a terminal, and a long value is cut.
TEST(SceneFile, MessagesEscapeAndCutWhatTheyQuote) {
  struct Case {
    const char* what;
    std::string text;
    const char* shows;
  };
  const Case cases[] = {
      {"control characters in a type name", R"({"objects": [{"name": "A", "type": "\u001b[31mred\n"}]})",
       "\"\\x1B[31mred\\x0A\""},
      {"a long member name", "{\"" + std::string(500, 'm') + "\": 1}", "mmm..."},
      {"a long number", "[1" + std::string(400, '0') + "]", "'1000"},
      {"a long unknown name", R"({"objects": [], "selection": [")" + std::string(300, 'n') + R"("]})", "nnn..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    const auto error = host::load_scene(c.text, doc);
    ASSERT_TRUE(error);
    const std::string& m = error->message;
    EXPECT_NE(m.find(c.shows), std::string::npos) << m;
    // The quoted values are between 300 and 500 characters long in three of the cases, so this
    // limit holds only if they are cut.
    EXPECT_LT(m.size(), 200u) << m;
    EXPECT_TRUE(std::none_of(m.begin(), m.end(), [](char ch) {
      const auto b = static_cast<unsigned char>(ch);
      return b < 0x20 || b >= 0x80;
    })) << m;
  }
}

// A text that arrives in pieces reads as the whole text does, and reading
// stops at the first error instead of draining the source.
TEST(SceneFile, PiecesReadAsTheWholeAndGarbageStopsAtOnce) {
  Document whole, doc;
  build_tricky(whole);
  const std::string text = host::save_scene(whole);
  // Single bytes cut through each escape and multi-byte character in the text; 7 and 4096 cut at
  // other places. All passes share one document, so a later pass also has to replace the scene
  // loaded before it.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    std::size_t at = 0;
    // substr shortens the last piece by itself: a text of 10 bytes in pieces of 7 arrives as 7 and
    // 3, and at ends at 14. The source must not be called again after it returned false, because
    // substr throws when its start lies past the end.
    const host::SceneSource more = [&](std::string& out) {
      out += text.substr(at, piece);
      at += piece;
      return at < text.size();
    };
    const auto error = host::load_scene(more, doc);
    ASSERT_FALSE(error) << error->message;
    EXPECT_TRUE(doc.same_as(whole));
  }
  std::size_t calls = 0;
  // Each call hands over 65536 zero bytes. The first byte is already an invalid token, so one call
  // is enough to fail, while a reader that gathered all input before parsing would never return.
  const host::SceneSource zeros = [&](std::string& out) {
    ++calls;
    out.append(1 << 16, '\0');
    return true;  // never ends
  };
  const auto error = host::load_scene(zeros, doc);
  ASSERT_TRUE(error);
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // test for a prefix.
  EXPECT_EQ(error->message.rfind("1:1: ", 0), 0u) << error->message;
  EXPECT_EQ(calls, 1u);
  EXPECT_TRUE(doc.same_as(whole)) << "the document stays as it was";
}

// A hierarchy 250,000 levels deep loads and saves without recursion.
TEST(SceneFile, AQuarterMillionLevelsLoad) {
  // Each object adds two levels of nesting, its brace and the bracket of its "children". With the
  // scene's brace and the "objects" bracket that makes 2 + 2 * 250000 = 500002 levels, still
  // within the limit of 600000 that the malformed table checks. A larger depth has to respect that
  // limit.
  constexpr std::size_t kDepth = 250000;
  std::string text = "{\"objects\": [";
  for (std::size_t k = 0; k < kDepth; ++k) text += "{\"name\": \"n\", \"type\": 5140, \"children\": [";
  for (std::size_t k = 0; k < kDepth; ++k) text += "]}";
  text += "]}";
  Document doc;
  const auto error = host::load_scene(text, doc);
  ASSERT_FALSE(error) << error->message.substr(0, 200);
  std::size_t depth = 0;
  for (const Object* op = doc.first(); op != nullptr; op = op->down()) ++depth;
  EXPECT_EQ(depth, kDepth);
  Document again;
  ASSERT_FALSE(host::load_scene(host::save_scene(doc), again));
  EXPECT_TRUE(again.same_as(doc));
}

// The writer refuses what the file cannot hold or would change, naming the
// object and the member; save_scene then gives no text at all.
TEST(SceneFile, WriterRefusesValuesItCannotReadBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; the two
    // special values come in as arguments instead.
    void (*spoil)(ObjectState&, double nan, double inf);
    const char* says;
  };
  const Case cases[] = {
      {"NaN in the matrix", [](ObjectState& s, double n, double) { s.ml.v1.x = n; }, "\"matrix\""},
      {"infinite point", [](ObjectState& s, double, double i) { s.points[1].z = -i; }, "\"points\""},
      {"NaN tangent", [](ObjectState& s, double n, double) { s.tangents[0].b.y = n; }, "\"tangents\""},
      {"infinite float parameter", [](ObjectState& s, double, double i) { s.params.values[1201] = i; },
       "parameter 1201"},
      {"NaN vector parameter", [](ObjectState& s, double n, double) { s.params.values[1002] = TaviskVector{0, n, 0}; },
       "parameter 1002"},
      {"NaN spline knot",
       [](ObjectState& s, double n, double) { s.params.values[1016] = host::SplineData{{{0, 0}, {n, 1}}}; },
       "parameter 1016"},
      {"infinite colour", [](ObjectState& s, double, double i) { s.color.color.x = i; }, "\"color\""},
      {"name not UTF-8", [](ObjectState& s, double, double) { s.name = "Spoilt\xff"; }, "\"name\" is not UTF-8"},
      {"string parameter not UTF-8", [](ObjectState& s, double, double) { s.params.values[7] = std::string("\xc0\xaf"); },
       "parameter 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    build_tricky(doc);
    Object* child = doc.first()->down();
    // Child takes over the full set of values because the cases write to points[1] and
    // tangents[0], which its own empty state does not have. As it is not the first object, the
    // message must also pick out the right one.
    child->state = tricky_object();
    child->state.name = "Spoilt";
    c.spoil(child->state, nan, inf);
    std::ostringstream out;
    const auto error = host::write_scene(out, doc);
    ASSERT_TRUE(error) << out.str();
    // The closing quote is left out on purpose: the case with a bad byte in the name appends it
    // after Spoilt, so only the beginning of the name is the same in all cases.
    EXPECT_NE(error->message.find("object \"Spoilt"), std::string::npos) << error->message;
    EXPECT_NE(error->message.find(c.says), std::string::npos) << error->message;
    EXPECT_EQ(host::save_scene(doc), "");
  }
}

TEST(SceneFile, WriterReportsAFailingStream) {
  Document doc;
  build_tricky(doc);
  std::ostringstream out;
  // The round trip shows that this scene can be written, so an error here can come only from the
  // state of the stream.
  out.setstate(std::ios::badbit);
  EXPECT_TRUE(host::write_scene(out, doc));
}

}  // namespace
