// host_cli_test.cpp - tavisk-host as a person runs it: the listing, the
// dialog, a mirror run written to a file, undo, and bad input, which is one
// line on stderr, exit code 2 and no output file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "fixture.h"
#include "host/scene.h"
#include "host_fake_plugin.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Cube", "type": 5100, "matrix": {"off": [1, 2, 3]},
   "points": [[1, 0, 0], [0, 1, 0]], "children": [{"name": "Kid", "type": 5140}]}],
  "selection": ["Cube"]})";

struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { scene_ = folder_.write("scene.json", kScene); }

  Outcome run(const std::string& args) {
    const auto out = folder_.path() / "stdout", err = folder_.path() / "stderr";
    const std::string command = std::string("'") + TAVISK_HOST_PROGRAM + "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
  std::string output_file() const { return (folder_.path() / "out.json").string(); }

  host_test::TempFolder folder_;
  std::string scene_;
};

TEST_F(CliTest, ListShowsTheModuleAndTheCommand) {
  const Outcome r = run("'" + scene_ + "' --list");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("module "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("depends on net.maxon.c4d.cinema.framework"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("command 1024416 \"Tavisk\": Mirrors objects across the selected axis"),
            std::string::npos)
      << r.out;
}

TEST_F(CliTest, DialogPrintsTheOptionsWindowWithTheSettingsApplied) {
  const Outcome r = run("'" + scene_ + "' --dialog --set 10008=on");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Window \"Tavisk\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("10008"), std::string::npos);
  EXPECT_EQ(r.out.find("10017 \"Name suffix\" text = \"_mirror\" (disabled)"), std::string::npos)
      << "the clone flag enables the suffix:\n"
      << r.out;
}

TEST_F(CliTest, AMirrorRunWritesTheSceneAndReports) {
  const Outcome r = run("'" + scene_ + "' --set 10005=5001 --out '" + output_file() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("objects changed: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("undo steps: 1"), std::string::npos) << r.out;
  host::Document doc;
  ASSERT_FALSE(host::load_scene(slurp(output_file()), doc).has_value());
  const host::Object* cube = doc.find("Cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->state.ml.off.y, -2.0) << "mirrored across Y";
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / ".out.json.tmp"));
}

TEST_F(CliTest, UndoLeavesTheSceneAsItWas) {
  const Outcome r = run("'" + scene_ + "' --undo --trace --out '" + output_file() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("objects changed: 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("register: command 1024416 Tavisk"), std::string::npos) << "--trace";
  host::Document before, after;
  ASSERT_FALSE(host::load_scene(kScene, before).has_value());
  ASSERT_FALSE(host::load_scene(slurp(output_file()), after).has_value());
  EXPECT_TRUE(before.same_as(after));
}

struct BadInput {
  const char* what;
  std::string args;  // SCENE stands for the good scene, BAD for a malformed one
  const char* says;
};
const BadInput kBadInputs[] = {
    {"unknown option", "SCENE --frobnicate", "unknown option"},
    {"two scenes", "SCENE SCENE", "one scene"},
    {"missing value", "SCENE --plugins", "needs a value"},
    {"set without id", "SCENE --set =3", "ID=VALUE"},
    {"list with dialog", "SCENE --list --dialog", "do not combine"},
    {"no scene file", "/nonexistent/scene.json", "cannot read"},
    {"malformed scene", "BAD", "bad.json:2:"},
    {"no plug-in folder", "SCENE --plugins /nonexistent", "no plug-in folder"},
    {"unknown object", "SCENE --select Nobody", "Nobody"},
    {"unknown gadget", "SCENE --set 99999=1", "no gadget 99999"},
    {"disabled gadget", "SCENE --set 10017=abc", "disabled"},
    {"not a choice entry", "SCENE --set 10005=7", "no entry 7"},
    {"not a check box value", "SCENE --set 10007=maybe", "on/off"},
    {"not a colour", "SCENE --set 10008=on --set 10018=off --set 10019=5202 --set 10020=1,2", "r,g,b"},
    {"a button takes no value", "SCENE --set 10022=1", "takes no value"},
};

class CliBadInputTest : public CliTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(CliBadInputTest, IsOneLineOnStderrExitTwoAndNoFile) {
  const std::string bad = folder_.write("bad.json", "{\"objects\": [\n  {\"name\": 3}]}");
  std::string args = GetParam().args;
  for (const auto& [word, path] : {std::pair<std::string, std::string>{"SCENE", scene_}, {"BAD", bad}})
    for (std::size_t at; (at = args.find(word)) != std::string::npos;)
      args.replace(at, word.size(), "'" + path + "'");
  const Outcome r = run(args + " --out '" + output_file() + "'");
  EXPECT_EQ(r.code, 2) << r.out << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_EQ(r.err.rfind("tavisk-host: ", 0), 0u) << r.err;
  EXPECT_FALSE(std::filesystem::exists(output_file()));
}

INSTANTIATE_TEST_SUITE_P(Cases, CliBadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& p) { return host_test::case_name(p.param.what); });

}  // namespace
