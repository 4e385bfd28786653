// ui_description_test.cpp - dialog description files as the host reads
// them: a good one becomes the window's gadgets; a missing or malformed one
// is a failed load journaled with its reason, and the window is untouched.
#include <gtest/gtest.h>

#include "fixture.h"
#include "host_fake_plugin.h"

namespace {

using host_test::FakeDialog;
using host_test::table;

// One malformed file. `text` is written out as description 700, and `reason` needs to be only a
// fragment of the journaled message, so the host's wording may change around it.
struct BadFile {
  const char* what;
  std::string text;
  const char* reason;  // part of the journaled reason
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadFile. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.what; }

// Collects the opening and closing halves separately and joins them at the end. Depth 2 gives
// group 1 holding group 2, which holds an empty list. Each id is i + 1, so no id repeats and the
// nesting is the only thing left to refuse.
std::string deep_groups(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"id": )" + std::to_string(i + 1) + R"(, "kind": "group", "gadgets": [)";
    close += "]}";
  }
  return R"({"id": 700, "gadgets": [)" + open + close + "]}";
}

// The number 4294967297 is 2^32 + 1, which would turn into a valid 1 if it were cut to 32 bits
// before the range check. The last cases look below the top level: an id counts as used twice even
// when one gadget is the parent of the other, and a missing kind is noticed inside a group too.
const BadFile kBadFiles[] = {
    {"empty file", "", "not JSON"},
    {"cut short", R"({"id": 700, "gadgets": [)", "not JSON"},
    {"not an object", "[1, 2]", "not a JSON object"},
    {"no id", R"({"gadgets": []})", "\"id\""},
    {"id as text", R"({"id": "700", "gadgets": []})", "\"id\""},
    {"another id", R"({"id": 701, "gadgets": []})", "701"},
    {"title not text", R"({"id": 700, "title": 5, "gadgets": []})", "title"},
    {"no gadgets", R"({"id": 700})", "gadgets"},
    {"gadgets not a list", R"({"id": 700, "gadgets": {}})", "gadgets"},
    {"gadget not an object", R"({"id": 700, "gadgets": [3]})", "not an object"},
    {"gadget without id", R"({"id": 700, "gadgets": [{"kind": "text"}]})", "\"id\""},
    {"gadget id too large", R"({"id": 700, "gadgets": [{"id": 4294967297, "kind": "text"}]})", "\"id\""},
    {"gadget id fraction", R"({"id": 700, "gadgets": [{"id": 1.5, "kind": "text"}]})", "\"id\""},
    {"unknown kind", R"({"id": 700, "gadgets": [{"id": 1, "kind": "slider"}]})", "kind"},
    {"label not text", R"({"id": 700, "gadgets": [{"id": 1, "kind": "text", "label": []}]})", "label"},
    {"negative width", R"({"id": 700, "gadgets": [{"id": 1, "kind": "userarea", "width": -1}]})", "width"},
    {"giant height", R"({"id": 700, "gadgets": [{"id": 1, "kind": "userarea", "height": 100000000}]})", "height"},
    {"children of a button", R"({"id": 700, "gadgets": [{"id": 1, "kind": "button", "gadgets": []}]})", "group"},
    {"same id twice", R"({"id": 700, "gadgets": [{"id": 1, "kind": "group", "gadgets": [{"id": 1, "kind": "text"}]}]})", "twice"},
    {"bad gadget inside a group", R"({"id": 700, "gadgets": [{"id": 1, "kind": "group", "gadgets": [{"id": 2}]}]})", "kind"},
    {"groups nested without end", deep_groups(5000), "deeper"},
};

class BadDescriptionTest : public tavisk_test::HostTest,
                           public ::testing::WithParamInterface<BadFile> {};

// Description 800 is loaded first so that the window has a title, a gadget and a description id
// that a half-applied load of 700 would disturb.
TEST_P(BadDescriptionTest, IsAFailedLoadWithItsReasonAndLeavesTheWindowAlone) {
  host_test::TempFolder folder;
  folder.description(700, GetParam().text);
  folder.description(800, R"({"id": 800, "title": "Kept", "gadgets": [{"id": 5, "kind": "text"}]})");
  FakeDialog d;
  // An ASSERT in here leaves only the lambda, so the checks after the open still run.
  d.on_layout = [&](FakeDialog& self) {
    ASSERT_TRUE(self.load(folder, 800));
    EXPECT_FALSE(self.load(folder, 700));
  };
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  // The load of 700 came second, so its entry is the last one; the one for 800 stands before it.
  const std::string journaled = host().journal().texts("description").back();
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // "starts with" test.
  EXPECT_EQ(journaled.rfind("700 error: ", 0), 0u) << journaled;
  EXPECT_NE(journaled.find(GetParam().reason), std::string::npos) << journaled;
  const host::Window* w = host().window(d.host_dialog());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title, "Kept");
  ASSERT_EQ(w->gadgets.size(), 1u);
  EXPECT_EQ(w->description, 800);
}

// GoogleTest allows no spaces in test names, so the case texts pass through case_name. Names must
// also differ within the suite, so give each new case its own text.
INSTANTIATE_TEST_SUITE_P(Files, BadDescriptionTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& p) { return host_test::case_name(p.param.what); });

class DescriptionTest : public tavisk_test::HostTest {};

// The nested file becomes one flat list in which a group comes directly before its children: 10005
// lands at index 2, between its group 11001 and the group's next sibling 10017.
TEST_F(DescriptionTest, AGoodFileBecomesTheWindowsGadgetsInOrder) {
  host_test::TempFolder folder;
  folder.description(10001, R"({ "id": 10001, "title": "Tavisk",
    "gadgets": [ { "id": 10002, "kind": "userarea", "width": 400, "height": 80 },
                 { "id": 11001, "kind": "group", "label": "Mirror", "gadgets": [
                     { "id": 10005, "kind": "choice", "label": "Axis" } ] },
                 { "id": 10017, "kind": "text", "label": "Suffix" } ] })");
  FakeDialog d;
  d.on_layout = [&](FakeDialog& self) { EXPECT_TRUE(self.load(folder, 10001)); };
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  const host::Window& w = *host().window(d.host_dialog());
  EXPECT_EQ(w.title, "Tavisk");
  ASSERT_EQ(w.gadgets.size(), 4u);
  // Parent 0 marks a gadget that sits directly in the window and not in a group.
  const std::pair<int32_t, int32_t> ids_and_parents[] = {
      {10002, 0}, {11001, 0}, {10005, 11001}, {10017, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(w.gadgets[i].id, ids_and_parents[i].first);
    EXPECT_EQ(w.gadgets[i].parent, ids_and_parents[i].second);
  }
  EXPECT_EQ(w.gadgets[0].width, 400);
  EXPECT_EQ(w.gadgets[2].label, "Axis");
  // Comparing the whole list shows that a good load is journaled once for the file, not once per
  // gadget.
  EXPECT_EQ(host().journal().texts("description"), (std::vector<std::string>{"10001 loaded"}));
}

TEST_F(DescriptionTest, AMissingFileOrResourceIsAFailedLoad) {
  host_test::TempFolder folder;
  FakeDialog d;
  d.on_layout = [&](FakeDialog& self) {
    EXPECT_FALSE(self.load(folder, 10001));
    // Goes to the table directly, because here the resource object itself is null while the load
    // above has a folder that merely lacks the file. The two get different journal texts.
    EXPECT_FALSE(table().dialogs->load_description(self.handle, nullptr, 10001, 0));
  };
  // The open succeeds although both loads failed: a failed load alone does not refuse the window.
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  EXPECT_EQ(host().journal().texts("description"),
            (std::vector<std::string>{"10001 missing", "10001 error: no resource object"}));
  // A resource object needs a folder that is there.
  const std::string gone = folder.str() + "/gone";
  EXPECT_EQ(table().resources->create(gone.data(), gone.size(), 1), nullptr);
}

}  // namespace
