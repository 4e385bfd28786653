// abi_table_test.cpp - the table's plain services: memory with its
// accounting, the console, message boxes, file opening (which never runs
// anything), resource objects, which host the table serves, and the misuse
// of handles that the host survives and records.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "fixture.h"
#include "host_fake_plugin.h"

namespace {

using host_test::table;
using Strings = std::vector<std::string>;

// These tests call the host's function table directly, the way a plug-in would, and then compare
// what the host kept: live handles in its accounting, texts by kind in its journal, console lines,
// and a list of misuse. The plain services come first, each checked by its answer and by its
// trace. The misuse part is driven by a table: a row of kMisuseCases holds a function that
// provokes one misuse and the line it must leave, and MisuseTest runs the rows through one body. A
// case has to release what it made, since that body ends by requiring an empty leak list.
class TableTest : public tavisk_test::HostTest {};

// Both blocks are still live when first looked at, and the leak list must be empty again only
// after both releases, so the block of no bytes has to be accounted and released like the other.
TEST_F(TableTest, MemoryIsZeroFilledAndAccountedByItsSourceLocation) {
  auto* block = static_cast<unsigned char*>(table().memory->allocate(64, "flipit.cpp", 42));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0) << i;
  // The leak text joins the kind, the file and the line given to allocate: "memory", "flipit.cpp"
  // and 42 become "memory flipit.cpp:42".
  EXPECT_EQ(host().accounting().leaks(), (Strings{"memory flipit.cpp:42"}));
  void* empty = table().memory->allocate(0, "x.cpp", 1);
  EXPECT_NE(empty, nullptr) << "a request of no bytes still gets its own block";
  table().memory->release(empty);
  table().memory->release(block);
  EXPECT_TRUE(host().accounting().leaks().empty());
}

// The host must recognise a handle by its address alone: one it gave out earlier is "released
// twice", one it never gave out is "unknown", and neither may reach the real deallocation.
TEST_F(TableTest, ReleasingABlockTheHostDidNotGiveIsHarmlessButMisuse) {
  void* block = table().memory->allocate(8, "a.cpp", 1);
  table().memory->release(block);
  table().memory->release(block);  // twice
  int local = 0;
  table().memory->release(&local);  // never the host's
  table().memory->release(nullptr);
  EXPECT_TRUE(host().accounting().leaks().empty());
  // Four releases follow the allocation but only two lines are expected: the first release is
  // valid, and releasing null is accepted without a record.
  EXPECT_EQ(TakeMisuse(), (Strings{"memory.release: memory released twice",
                                   "memory.release: unknown memory handle"}));
  // Read after TakeMisuse, so the journal has to hold its own entries apart from the list just
  // taken.
  EXPECT_EQ(host().journal().texts("misuse").size(), 2u);
}

TEST_F(TableTest, ConsoleAndMessageBoxesAreJournaled) {
  // The length is passed explicitly and leaves out the terminating null: the text has 26
  // characters.
  table().console->print("Failed to register Tavisk.", 26);
  host().print("from the host");
  EXPECT_EQ(host().console(), (Strings{"Failed to register Tavisk.", "from the host"}));
  const std::string text = "Tavisk system error\n(short of memory?)";
  EXPECT_EQ(table().commands->message_box(text.data(), text.size(), 48), 1);
  // The journal puts the third argument of message_box before the text, so 48 and the two-line
  // message become one entry with its line break kept.
  EXPECT_EQ(host().journal().texts("messagebox"), (Strings{"48 " + text}));
}

TEST_F(TableTest, TheJournalCanBeOffWhileCountsGoOn) {
  // The fixture's host is destroyed first; assigning the new one directly would construct it while
  // the old one was still alive.
  host_.reset();
  host_ = std::make_unique<host::Host>(host::Host::Options{false});
  table().commands->message_box("x", 1, 0);
  table().console->print("line", 4);
  // No entry is stored, yet the count per kind still rises and the console keeps its line, so
  // neither of those may be derived from the stored entries.
  EXPECT_TRUE(host().journal().entries().empty());
  EXPECT_EQ(host().journal().count("messagebox"), 1u);
  EXPECT_EQ(host().console().size(), 1u);
}

TEST_F(TableTest, OpeningAFileOnlyRecordsTheRequest) {
  host_test::TempFolder folder;
  const std::filesystem::path marker = folder.path() / "ran";
  // The file is a working script despite its .pdf name. If the host launched it, touch would
  // create the marker, which makes an execution visible to the test.
  const std::string script = folder.write("Tavisk.pdf", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
  // Execute permission is granted so that a missing marker cannot be explained by the system
  // refusing to run the file.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // The host gets the path with backslashes and must still find the file, as the answer 1 shows;
  // the journal must then hold the text as it was given, not the converted path.
  std::string backslashed = script;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  EXPECT_EQ(table().commands->open_file_default(backslashed.data(), backslashed.size()), 1);
  const std::string missing = folder.str() + "/none.pdf";
  // A missing file is answered with 0, but the request is journaled all the same.
  EXPECT_EQ(table().commands->open_file_default(missing.data(), missing.size()), 0);
  // A launched process would run beside the test, so it gets 50 ms to create the marker; checking
  // at once could pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(marker)) << "nothing may be executed";
  EXPECT_EQ(host().journal().texts("fileopen"), (Strings{backslashed, missing}));
}

TEST_F(TableTest, ResourceObjectsAreAccountedUntilReleased) {
  host_test::TempFolder folder;
  const std::string path = folder.str();
  TaviskResource* res = table().resources->create(path.data(), path.size(), 1);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(host().accounting().count("resource"), 1u);
  table().resources->release(res);
  // The second release must leave the count at 0 rather than lower it again, and adds the one
  // misuse line.
  table().resources->release(res);
  EXPECT_EQ(host().accounting().count("resource"), 0u);
  EXPECT_EQ(TakeMisuse(), Strings{"resources.release: resource released twice"});
}

// ---- misuse -----------------------------------------------------------------------
// Each call hands an entry a handle it cannot take: the host answers failure,
// changes nothing, and records one line in the accounting and the journal.
struct MisuseCase {
  // Also used as the suffix of the test's name, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they reach the
  // host through table().
  void (*call)();
  // The whole expected line, compared exactly with both the journal and the accounting.
  const char* line;
};
void PrintTo(const MisuseCase& c, std::ostream* os) { *os << c.name; }

int g_foreign = 0;  // an address the host never gave out
// Gives the same address as a handle of whatever type is asked for. It may only be passed to the
// host for lookup; reading through it would treat an int as a T.
template <class T>
T* Foreign() {
  return reinterpret_cast<T*>(&g_foreign);
}

// Every sub-table is handed over, and its size word says it is whole: a
// plug-in's SDK takes a sub-table that looks shorter as missing.
TEST_F(TableTest, EverySubTableCarriesItsOwnSize) {
  struct Sub {
    const char* name;
    const void* table;
    std::uint32_t size;  // the table's size word (0 when absent)
    // The size of the struct as this test was compiled, against which the host's size word is
    // compared.
    std::size_t whole;
  };
  // A missing sub-table is not read for its size, so it shows up as a failed check below instead
  // of a crash. The sizeof does not evaluate its operand and is fine with a null pointer.
  auto sub = [](const char* name, const auto* t) {
    return Sub{name, t, t == nullptr ? 0u : t->size, sizeof *t};
  };
  const TaviskHostTable& t = table();
  const Sub subs[] = {
      sub("memory", t.memory),
      sub("console", t.console),
      sub("documents", t.documents),
      sub("objects", t.objects),
      sub("containers", t.containers),
      sub("object_arrays", t.object_arrays),
      sub("link_translators", t.link_translators),
      sub("commands", t.commands),
      sub("resources", t.resources),
      sub("dialogs", t.dialogs),
      sub("user_areas", t.user_areas),
      sub("bitmaps", t.bitmaps),
  };
  for (const Sub& s : subs) {
    SCOPED_TRACE(s.name);
    // ASSERT leaves the test at the first missing sub-table, while a wrong size is reported and
    // the loop goes on; the trace adds the sub-table's name to either message.
    ASSERT_NE(s.table, nullptr);
    EXPECT_EQ(s.size, s.whole);
  }
}

// Where an entry returns a value, the case also checks the failure answer: 0 for sizes, types and
// status results, and for the container read the fallback the caller passed, here 7.
const MisuseCase kMisuseCases[] = {
    {"BitmapReleasedTwice",
     [] {
       TaviskBitmap* b = table().bitmaps->allocate();
       table().bitmaps->release(b);
       table().bitmaps->release(b);
     },
     "bitmaps.release: bitmap released twice"},
    {"BitmapUsedAfterRelease",
     [] {
       TaviskBitmap* b = table().bitmaps->allocate();
       table().bitmaps->release(b);
       EXPECT_EQ(table().bitmaps->width(b), 0);
     },
     "bitmaps.width: bitmap used after its release"},
    {"ForeignBitmap", [] { table().bitmaps->release(Foreign<TaviskBitmap>()); },
     "bitmaps.release: unknown bitmap handle"},
    {"ContainerGivenAsBitmap",
     [] {
       TaviskContainer* c = table().containers->create();
       // The handle is live but of another kind, so the line names the kind found. The container
       // is then released through its own sub-table, or the leak check would fail.
       EXPECT_EQ(table().bitmaps->height(reinterpret_cast<TaviskBitmap*>(c)), 0);
       table().containers->release(c);
     },
     "bitmaps.height: a container handle where a bitmap is expected"},
    {"ContainerReleasedTwice",
     [] {
       TaviskContainer* c = table().containers->create();
       table().containers->release(c);
       table().containers->release(c);
     },
     "containers.release: container released twice"},
    {"ForeignContainerRead",
     [] { EXPECT_EQ(table().containers->get_int32(Foreign<TaviskContainer>(), 1, 7), 7); },
     "containers.get_int32: unknown container handle"},
    {"ObjectArrayReleasedTwice",
     [] {
       TaviskObjectArray* a = table().object_arrays->allocate();
       table().object_arrays->release(a);
       table().object_arrays->release(a);
     },
     "object_arrays.release: objectarray released twice"},
    {"TranslatorReleasedTwice",
     [] {
       TaviskLinkTranslator* t = table().link_translators->allocate();
       table().link_translators->release(t);
       table().link_translators->release(t);
     },
     "link_translators.release: translator released twice"},
    {"ForeignObject", [] { EXPECT_EQ(table().objects->get_type(Foreign<TaviskObject>()), 0); },
     "objects.get_type: unknown object handle"},
    {"ForeignDocument",
     [] { EXPECT_EQ(table().documents->start_undo(Foreign<TaviskDocument>()), 0); },
     "documents.start_undo: unknown document handle"},
    {"ForeignDialog", [] { table().dialogs->release(Foreign<TaviskDialog>()); },
     "dialogs.release: unknown dialog handle"},
    {"ForeignDialogGadget",
     [] {
       int32_t value = 0;
       // The value travels through the pointer, so the 0 checked here is the call's failure status
       // and not a gadget's value.
       EXPECT_EQ(table().dialogs->get_int32(Foreign<TaviskDialog>(), 10005, &value), 0);
     },
     "dialogs.get_int32: unknown dialog handle"},
    {"ForeignUserArea", [] { table().user_areas->release(Foreign<TaviskUserArea>()); },
     "user_areas.release: unknown userarea handle"},
};

class MisuseTest : public TableTest, public ::testing::WithParamInterface<MisuseCase> {};

// Comparing with a list of one line also proves that the call left no second record.
TEST_P(MisuseTest, IsHarmlessAndRecorded) {
  const MisuseCase& c = GetParam();
  c.call();
  EXPECT_EQ(host().journal().texts("misuse"), Strings{c.line});
  EXPECT_EQ(TakeMisuse(), Strings{c.line});
  EXPECT_TRUE(host().accounting().leaks().empty());
}

INSTANTIATE_TEST_SUITE_P(Handles, MisuseTest, ::testing::ValuesIn(kMisuseCases),
                         [](const ::testing::TestParamInfo<MisuseCase>& p) { return p.param.name; });

}  // namespace
