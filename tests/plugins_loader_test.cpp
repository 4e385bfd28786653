// plugins_loader_test.cpp - loading plug-ins: the checks of the module record,
// the start and its refusals, what a refusal undoes, registrations (kept
// and refused) and the order of shutdown.  In-process modules stand in for
// most cases; tiny libraries (a good one and four refused ones) cover the
// platform loader, a plug-in folder with good and bad plug-ins, and a plug-in
// that misuses a handle.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fixture.h"
#include "host_fake_plugin.h"

namespace {

using Strings = std::vector<std::string>;
constexpr const char* kPath = "/plugins/fake/fake.so";

// A module whose c4d_main writes each action into calls.
struct FakeModule {
  static inline Strings calls;
  static inline intptr_t init_answer = 1;
  static inline intptr_t start_answer = 1;
  static inline std::function<void()> on_start;

  static intptr_t main(int32_t action, void* p1, void* p2, void* p3) {
    switch (action) {
      case 1:
        calls.push_back("1 " + std::string(static_cast<const char*>(p3)) +
                        (p1 == host::Host::current()->table() ? " table" : " no table"));
        return init_answer;
      case 2:
        calls.push_back("2");
        if (on_start) on_start();
        return start_answer;
      case 6:
        calls.push_back("6 " + std::to_string(reinterpret_cast<intptr_t>(p1)) +
                        (p2 == nullptr ? "" : " data"));
        return 1;
      default:
        calls.push_back(std::to_string(action));
        return 1;
    }
  }
};

// A command object: the entries write into the module's calls.
int32_t run_entry(void* object, TaviskDocument*) {
  FakeModule::calls.push_back("run " + std::to_string(*static_cast<int*>(object)));
  return 1;
}
int32_t state_entry(void*, TaviskDocument*) { return TAVISK_COMMAND_STATE_ENABLED; }
void destroy_entry(void* object) {
  FakeModule::calls.push_back("destroy " + std::to_string(*static_cast<int*>(object)));
}

int32_t register_command(int32_t type, int32_t sdk, int32_t id, int* object,
                         TaviskBitmap* icon = nullptr) {
  TaviskCommandRecord record{};
  record.object = object;
  record.help = "Helps";
  record.help_length = 5;
  record.icon = icon;
  record.entries.run = run_entry;
  record.entries.query_state = state_entry;
  record.entries.destroy = destroy_entry;
  return host_test::table().commands->register_command(type, sdk, id, "Name", 4, &record);
}

class LoaderTest : public tavisk_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    FakeModule::calls.clear();
    FakeModule::init_answer = 1;
    FakeModule::start_answer = 1;
    FakeModule::on_start = nullptr;
    record_ = {{TAVISK_MODULE_VERSION, TAVISK_MODULE_VERSION}, &info_, nullptr};
  }
  host::LoadResult attach() { return host().attach_plugin(FakeModule::main, &record_, kPath); }

  const char* deps_[2] = {"net.maxon.c4d.cinema.framework", "net.maxon.core.framework"};
  TaviskSourceRecord sources_[1] = {{"main.cpp"}};
  TaviskModuleInfo info_{"net.example.fake.tavisk", deps_, 2, sources_, 1};
  TaviskModuleRecord record_{};
  int object_ = 1;
  int other_ = 2;
};

TEST_F(LoaderTest, AnAcceptedModuleStartsRunsAndShutsDownInOrder) {
  FakeModule::on_start = [this] { register_command(TAVISK_PLUGIN_COMMAND, 2023000, 55, &object_); };
  const host::LoadResult r = attach();
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(record_.resolver, nullptr) << "the host installs its resolver";
  ASSERT_EQ(host().modules().size(), 1u);
  const host::Module& m = host().modules()[0];
  EXPECT_EQ(m.identity, "net.example.fake.tavisk");
  EXPECT_EQ(m.dependencies, (Strings{deps_[0], deps_[1]}));
  EXPECT_EQ(m.sources, (Strings{"main.cpp"}));
  const host::Command* c = host().command(55);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "Name");
  EXPECT_EQ(c->help, "Helps");
  EXPECT_EQ(c->icon_width, 0);
  EXPECT_TRUE(host().run_command(55));
  EXPECT_EQ(host().command_state(55), TAVISK_COMMAND_STATE_ENABLED);
  EXPECT_EQ(host().send_plugin_message(9, nullptr), 1);
  host().shutdown();
  EXPECT_EQ(FakeModule::calls, (Strings{"1 /plugins/fake/fake.so table", "2", "run 1", "6 9",
                                        "destroy 1", "3"}));
  EXPECT_EQ(host().journal().texts("destroy"), (Strings{"command 55"}));
  EXPECT_TRUE(host().commands().empty());
  EXPECT_TRUE(host().modules().empty());
  host().shutdown();  // a second shutdown has nothing left to do
  EXPECT_EQ(FakeModule::calls.size(), 6u);
}

// One broken field of the module record each; none may reach c4d_main.
struct RecordCase {
  const char* what;
  void (*spoil)(TaviskModuleRecord&, TaviskModuleInfo&);
};
const RecordCase kRecordCases[] = {
    {"first version word", [](TaviskModuleRecord& r, TaviskModuleInfo&) { r.version[0] = 2022900; }},
    {"second version word", [](TaviskModuleRecord& r, TaviskModuleInfo&) { r.version[1] = 0; }},
    {"no registration list", [](TaviskModuleRecord& r, TaviskModuleInfo&) { r.module = nullptr; }},
    {"no identity", [](TaviskModuleRecord&, TaviskModuleInfo& m) { m.identity = nullptr; }},
    {"empty identity", [](TaviskModuleRecord&, TaviskModuleInfo& m) { m.identity = ""; }},
    {"foreign identity", [](TaviskModuleRecord&, TaviskModuleInfo& m) { m.identity = "net.example.fake"; }},
    {"negative dependency count", [](TaviskModuleRecord&, TaviskModuleInfo& m) { m.dependency_count = -1; }},
    {"dependencies missing", [](TaviskModuleRecord&, TaviskModuleInfo& m) { m.dependencies = nullptr; }},
    {"source records missing", [](TaviskModuleRecord&, TaviskModuleInfo& m) { m.sources = nullptr; }},
};

TEST_F(LoaderTest, ABrokenModuleRecordIsRefusedBeforeAnyCall) {
  for (const RecordCase& c : kRecordCases) {
    SCOPED_TRACE(c.what);
    TaviskModuleInfo info = info_;
    TaviskModuleRecord record{{TAVISK_MODULE_VERSION, TAVISK_MODULE_VERSION}, &info, nullptr};
    c.spoil(record, info);
    const std::size_t lines = host().console().size();
    const host::LoadResult r = host().attach_plugin(FakeModule::main, &record, kPath);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    ASSERT_EQ(host().console().size(), lines + 1);
    EXPECT_NE(host().console().back().find(kPath), std::string::npos) << host().console().back();
    EXPECT_NE(host().console().back().find(r.error), std::string::npos);
    EXPECT_TRUE(FakeModule::calls.empty());
    EXPECT_TRUE(host().modules().empty());
  }
}

TEST_F(LoaderTest, AModuleThatRefusesInitialisationIsNeverStartedOrEnded) {
  FakeModule::init_answer = -3;
  EXPECT_FALSE(attach().ok);
  host().shutdown();
  EXPECT_EQ(FakeModule::calls, (Strings{"1 /plugins/fake/fake.so table"}));
}

TEST_F(LoaderTest, AFailedStartDestroysWhatItRegisteredThenEndsTheModule) {
  FakeModule::start_answer = 0;
  FakeModule::on_start = [this] {
    register_command(TAVISK_PLUGIN_COMMAND, 2023000, 55, &object_);
    register_command(3, 2023000, 56, &other_);  // refused, yet handed over
  };
  const host::LoadResult r = attach();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(FakeModule::calls,
            (Strings{"1 /plugins/fake/fake.so table", "2", "destroy 1", "destroy 2", "3"}));
  EXPECT_TRUE(host().commands().empty());
  EXPECT_TRUE(host().modules().empty());
  host().shutdown();
  EXPECT_EQ(FakeModule::calls.size(), 5u) << "nothing more at shutdown";
}

// A refused registration still hands its object to the host, which
// destroys it at shutdown like any other.
struct RegistrationCase {
  const char* what;
  int32_t type;
  int32_t sdk;
  int32_t id;
  bool fault;
};
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.what; }
const RegistrationCase kRegistrationCases[] = {
    {"not a command", 3, 2023000, 56, false},
    {"SDK too old", TAVISK_PLUGIN_COMMAND, 2022999, 56, false},
    {"identifier taken", TAVISK_PLUGIN_COMMAND, 2023000, 55, false},
    {"registration fault", TAVISK_PLUGIN_COMMAND, 2023000, 56, true},
};

class RegistrationTest : public LoaderTest,
                         public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegistrationTest, ARefusedRegistrationsObjectIsDestroyedAtShutdown) {
  const RegistrationCase& c = GetParam();
  FakeModule::on_start = [&] {
    ASSERT_EQ(register_command(TAVISK_PLUGIN_COMMAND, 2023000, 55, &object_), 1);
    if (c.fault) host().faults().fail(host::Fault::Registration);
    EXPECT_EQ(register_command(c.type, c.sdk, c.id, &other_), 0);
  };
  ASSERT_TRUE(attach().ok);
  EXPECT_EQ(host().commands().size(), 1u);
  EXPECT_EQ(host().journal().texts("register"),
            (Strings{"command 55 Name", "refused " + std::to_string(c.id) + " Name"}));
  host().shutdown();
  EXPECT_EQ(Strings(FakeModule::calls.end() - 3, FakeModule::calls.end()),
            (Strings{"destroy 1", "destroy 2", "3"}));
}
INSTANTIATE_TEST_SUITE_P(Refusals, RegistrationTest, ::testing::ValuesIn(kRegistrationCases),
                         [](const auto& p) { return host_test::case_name(p.param.what); });

TEST_F(LoaderTest, TheSameModuleIsNotLoadedTwice) {
  ASSERT_TRUE(attach().ok);
  EXPECT_FALSE(host().attach_plugin(FakeModule::main, &record_, "/elsewhere/fake.so").ok);
  EXPECT_EQ(host().modules().size(), 1u);
}

// ---- the platform loader ------------------------------------------------------

TEST_F(LoaderTest, ALibraryIsLoadedStartedAndEnded) {
  const host::LoadResult r = host().load_plugin(TEST_PLUGIN_GOOD);
  ASSERT_TRUE(r.ok) << r.error;  // the library itself refuses without resolver and yield
  ASSERT_NE(host().command(777), nullptr);
  host().shutdown();
  EXPECT_EQ(host().journal().texts("console"),
            (Strings{"test plugin: destroyed", "test plugin: end"}));
}

TEST_F(LoaderTest, LibrariesThatCannotServeAreRefused) {
  host_test::TempFolder folder;
  const std::string not_a_library = folder.write("junk/junk.so", "not a library");
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {{TEST_PLUGIN_NO_MAIN, "no c4d_main"},
                        {not_a_library, "cannot be loaded"},
                        {folder.str() + "/missing.so", "cannot be loaded"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const host::LoadResult r = host().load_plugin(c.path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_NE(host().console().back().find(c.reason), std::string::npos);
  }
  EXPECT_TRUE(host().modules().empty());
}

TEST_F(LoaderTest, LoadPluginsTakesLibrariesFromTheFoldersBelow) {
  host_test::TempFolder folder;
  namespace fs = std::filesystem;
  fs::create_directories(folder.path() / "good");
  fs::copy_file(TEST_PLUGIN_GOOD, folder.path() / "good" / "good.xlib");
  folder.write("good/readme.txt", "not a plug-in");
  folder.write("junk/junk.xdl64", "not a library");
  folder.write("top.so", "not in a plug-in folder");
  const std::vector<host::LoadResult> results = host().load_plugins(folder.str());
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].ok) << results[0].error;
  EXPECT_FALSE(results[1].ok);
  EXPECT_NE(results[1].path.find("junk.xdl64"), std::string::npos);
  EXPECT_EQ(host().modules().size(), 1u);
  EXPECT_TRUE(host().load_plugins(folder.str() + "/none").empty());
}

// Libraries refused for each reason, in folders that come before the good
// one: the console names each library with its reason, and the host goes
// on to load the good one.
TEST_F(LoaderTest, LoadPluginsNamesEachRefusalAndGoesOn) {
  host_test::TempFolder folder;
  namespace fs = std::filesystem;
  struct Refused {
    const char* folder;
    const char* library;
    const char* reason;
  };
  const Refused refused[] = {
      {"a_no_main", TEST_PLUGIN_NO_MAIN, "no c4d_main"},
      {"b_bad_version", TEST_PLUGIN_BAD_VERSION, "g_maxon has version"},
      {"c_foreign_identity", TEST_PLUGIN_FOREIGN_IDENTITY, "does not end in .tavisk"},
      {"d_start_fails", TEST_PLUGIN_START_FAILS, "start answered 0"},
  };
  const auto place = [&](const char* name, const char* library) {
    fs::create_directories(folder.path() / name);
    const std::string file = std::string(name) + fs::path(library).extension().string();
    fs::copy_file(library, folder.path() / name / file);
  };
  for (const Refused& r : refused) place(r.folder, r.library);
  place("z_good", TEST_PLUGIN_GOOD);

  const std::vector<host::LoadResult> results = host().load_plugins(folder.str());
  ASSERT_EQ(results.size(), std::size(refused) + 1);
  const Strings& console = host().console();
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    SCOPED_TRACE(refused[i].folder);
    EXPECT_FALSE(results[i].ok);
    EXPECT_NE(results[i].path.find(refused[i].folder), std::string::npos) << results[i].path;
    const std::string line = "Plug-in " + results[i].path + " refused: ";
    const auto said = std::find_if(console.begin(), console.end(), [&](const std::string& l) {
      return l.rfind(line, 0) == 0 && l.find(refused[i].reason) != std::string::npos;
    });
    EXPECT_NE(said, console.end()) << testing::PrintToString(console);
  }
  EXPECT_TRUE(results.back().ok) << results.back().error;
  ASSERT_EQ(host().modules().size(), 1u);
  EXPECT_EQ(host().modules()[0].path, results.back().path);
  ASSERT_NE(host().command(777), nullptr) << "the failed start's registration is gone";
  EXPECT_EQ(host().commands().size(), 1u);
}

// A plug-in that releases a block twice as it starts: the host survives,
// the start goes on, and the fixture fails the test on the misuse as it
// does on a leak.
TEST_F(LoaderTest, APluginsDoubleReleaseIsRecordedAndFailsTheFixture) {
  const host::LoadResult r = host().load_plugin(TEST_PLUGIN_DOUBLE_RELEASE);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_NE(host().command(777), nullptr);
  const std::string line = "memory.release: memory released twice";
  EXPECT_EQ(host().journal().texts("misuse"), Strings{line});
  host().shutdown();
  ::testing::TestPartResultArray failures;
  {
    const ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    CheckHandles();
  }
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("misuse: " + line),
            std::string::npos)
      << failures.GetTestPartResult(0).message();
  EXPECT_TRUE(TakeMisuse().empty()) << "the check took the record";
}

}  // namespace
