// core_fault_test.cpp - the fault plan at the host's own fault points: each
// point fails exactly when its rule says (and only for calls whose tag
// matches), answers failure the way the table documents, and works again
// once the rule is spent.  Nothing leaks on the failing path.
#include <gtest/gtest.h>

#include "fixture.h"
#include "host_fake_plugin.h"

namespace {

using host::Fault;
using host_test::FakeDialog;
using host_test::table;

// The same small attempt is repeated around one fault rule. An attempt function makes one thing
// through the host's table, releases it and reports whether it worked; the test body decides
// before which attempts the rule is set and what they must answer. The tag an attempt receives
// takes a form that suits its fault point: a source file name, an image file name or a description
// id. The attempts share a host and a temporary folder through Context, which refers to both and
// owns neither.
struct Context {
  host::Host& host;
  host_test::TempFolder& folder;
};

// One attempt at the fault point; true when the call succeeded.  Each
// attempt releases what it made.
struct FaultCase {
  const char* name;
  Fault fault;
  const char* tag;       // the rule's tag ("" for none)
  const char* other;     // an attempt with another tag must still succeed; null: no tag
  // Must reach the fault point exactly once per call, because the test counts attempts as matching
  // calls; a second hit would shift which attempt fails.
  bool (*attempt)(Context&, const char* tag);
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The tag goes in as the source file of the allocation. When the allocation fails, null is passed
// on to release, which accepts it.
bool allocate(Context&, const char* tag) {
  void* block = table().memory->allocate(16, tag, 7);
  table().memory->release(block);
  return block != nullptr;
}

bool bitmap_allocate(Context&, const char*) {
  TaviskBitmap* b = table().bitmaps->allocate();
  table().bitmaps->release(b);
  return b != nullptr;
}

// The image is written before each load, so a failure comes from the rule and not from a missing
// file. The bitmap exists even when the load fails and is released either way. The rule's tag is
// the bare file name, while the host is handed the full path.
bool image_load(Context& c, const char* tag) {
  const std::string path = (c.folder.path() / tag).string();
  host::Host::write_image({1, 1, {9, 9, 9}}, path, nullptr);
  TaviskBitmap* b = table().bitmaps->allocate();
  const int32_t code = table().bitmaps->load(b, path.data(), path.size(), -1);
  table().bitmaps->release(b);
  return code == TAVISK_IMAGE_OK;
}

bool dialog_create(Context&, const char*) {
  static const TaviskDialogCallbacks callbacks{nullptr};
  TaviskDialog* d = table().dialogs->create(&callbacks, nullptr);
  table().dialogs->release(d);
  return d != nullptr;
}

// The tag must be numeric, since it becomes the id: "700" writes a description with id 700. The
// load runs inside the layout callback during open, and loaded starts as false, so a layout that
// never runs counts as a failure too.
bool description_load(Context& c, const char* tag) {
  const int32_t id = std::stoi(tag);
  c.folder.description(id, R"({"id": )" + std::string(tag) + R"(, "gadgets": []})");
  bool loaded = false;
  // Declared after loaded, so the dialog is destroyed first and its callback never outlives the
  // variable it refers to.
  FakeDialog d;
  d.on_layout = [&](FakeDialog& self) { loaded = self.load(c.folder, id); };
  d.open(TAVISK_DLG_ASYNC);
  return loaded;
}

bool resource_create(Context& c, const char*) {
  const std::string path = c.folder.str();
  TaviskResource* r = table().resources->create(path.data(), path.size(), 1);
  table().resources->release(r);
  return r != nullptr;
}

// Success needs both the answer of open and the host's own view that the dialog is open; the host
// is asked only if open reported success.
bool dialog_open(Context&, const char*) {
  FakeDialog d;
  const bool opened = d.open(TAVISK_DLG_ASYNC);
  return opened && host::Host::current()->is_open(d.host_dialog());
}

// Points without a tag have null as the other tag, which skips the step with a call that does not
// match.
const FaultCase kCases[] = {
    {"Allocate", Fault::Allocate, "alpha.cpp", "beta.cpp", allocate},
    {"BitmapAllocate", Fault::BitmapAllocate, "", nullptr, bitmap_allocate},
    {"ImageLoad", Fault::ImageLoad, "alpha.tif", "beta.tif", image_load},
    {"DialogCreate", Fault::DialogCreate, "", nullptr, dialog_create},
    {"DescriptionLoad", Fault::DescriptionLoad, "700", "800", description_load},
    {"ResourceCreate", Fault::ResourceCreate, "", nullptr, resource_create},
    {"DialogOpen", Fault::DialogOpen, "", nullptr, dialog_open},
};

class FaultPointTest : public tavisk_test::HostTest,
                       public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultPointTest, FailsOnTheRulesCallsOnly) {
  const FaultCase& c = GetParam();
#if !defined(TAVISK_HAVE_TIFF)
  if (c.fault == Fault::ImageLoad) GTEST_SKIP() << "the host is built without libtiff: no image loads";
#endif
  host_test::TempFolder folder;
  Context ctx{host(), folder};
  const char* tag = *c.tag != '\0' ? c.tag : "x";
  ASSERT_TRUE(c.attempt(ctx, tag)) << "works without a rule";
  // Fails one call, the second that matches. Counting starts here: if the attempt above counted,
  // the next matching one would already be the second and fail.
  host().faults().fail(c.fault, 2, 1, c.tag);
  if (c.other != nullptr) {
    EXPECT_TRUE(c.attempt(ctx, c.other)) << "another tag does not count";
  }
  EXPECT_TRUE(c.attempt(ctx, tag)) << "the first matching call passes";
  EXPECT_FALSE(c.attempt(ctx, tag)) << "the second matching call fails";
  EXPECT_TRUE(c.attempt(ctx, tag)) << "the rule is spent";
}

INSTANTIATE_TEST_SUITE_P(Points, FaultPointTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Builds its own host instead of using the fixture, and sets rules that are never spent, so a
// single attempt at each point is enough.
TEST(FaultJournalTest, InjectedLoadFailuresAreJournaled) {
  host::Host h;
  host_test::TempFolder folder;
  Context ctx{h, folder};
  h.faults().fail_always(Fault::ImageLoad);
  h.faults().fail_always(Fault::DescriptionLoad);
  EXPECT_FALSE(image_load(ctx, "a.tif"));
  EXPECT_FALSE(description_load(ctx, "900"));
  // Formed as in image_load, because the journal line is that full path followed by the error
  // code.
  const std::string path = (folder.path() / "a.tif").string();
  EXPECT_EQ(h.journal().texts("image"),
            (std::vector<std::string>{path + " " + std::to_string(TAVISK_IMAGE_FILEERROR)}));
  EXPECT_EQ(h.journal().texts("description"), (std::vector<std::string>{"900 error: fault"}));
  EXPECT_TRUE(h.accounting().leaks().empty());
}

}  // namespace
