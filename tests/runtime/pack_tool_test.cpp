// The pack tool as the content build uses it: a pack made from files and folders, listed and taken apart again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/pak_archive.h"
#include "tests/runtime/pack_test_support.h"

namespace {

namespace fs = std::filesystem;
using packtest::PackBytes;

// Runs the built tool as a process of its own, so that exit status, output and files are checked
// the way a build script would meet them. The child inherits the TMPDIR set by the base fixture,
// which lets TempFiles() show the copies the tool made.
class PackToolTest : public packtest::PackTest {
 protected:
  // Runs the tool with the arguments (each quoted); returns its exit status.
  int Run(const std::vector<std::string>& args, const std::string& output = "") const {
    // Single quotes keep spaces in an argument together; an argument must not contain a single
    // quote itself.
    std::string command = std::string("'") + QB_PACK_TOOL + "'";
    for (const auto& a : args) command += " '" + a + "'";
    // Each run overwrites the stderr file and, unless another output is given, the stdout file, so
    // a test has to read them before its next run.
    command += " > '" + (output.empty() ? dir.file("stdout") : output) + "' 2> '" + dir.file("stderr") + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be taken. -1 stands apart
    // from real exit codes, which run from 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Source(const std::string& name, const std::string& bytes) const {
    fs::create_directories(fs::path(dir.file(name)).parent_path());
    dir.write(name, bytes);
  }
};

TEST_F(PackToolTest, CreateListAndExtractRoundTrip) {
  Source("src/pak.dsc", "record");
  Source("src/levels/2.gl_", "level two");
  Source("src/levels/1.gl_", "level one");
  Source("src/levels/empty.bmp", "");
  // A folder inside an input folder is no error and adds no member.
  fs::create_directories(dir.file("src/levels/nested"));
  ASSERT_EQ(Run({"create", dir.file("levels0.pak"), dir.file("src/pak.dsc"), dir.file("src/levels")}), 0)
      << dir.read("stderr");
  // Sorted by name, from offset 8 without gaps: exactly what the game's writer makes.
  EXPECT_EQ(dir.read("levels0.pak"),
            PackBytes({{"1.gl_", "level one"}, {"2.gl_", "level two"}, {"empty.bmp", ""}, {"pak.dsc", "record"}}));

  ASSERT_EQ(Run({"list", dir.file("levels0.pak")}), 0);
  // Each line holds name, size and offset. The offsets add up from 8: 8 + 9 is 17, 17 + 9 is 26,
  // and empty.bmp takes no room, so pak.dsc starts at 26 as well.
  EXPECT_EQ(dir.read("stdout"), "1.gl_\t9\t8\n2.gl_\t9\t17\nempty.bmp\t0\t26\npak.dsc\t6\t26\n");

  ASSERT_EQ(Run({"extract", dir.file("levels0.pak"), "2.GL_", dir.file("out/two.gl_")}), 1) << "no folder out/";
  // The member is found although its case differs from the 2.gl_ in the pack.
  ASSERT_EQ(Run({"extract", dir.file("levels0.pak"), "2.GL_", dir.file("two.gl_")}), 0);
  EXPECT_EQ(dir.read("two.gl_"), "level two");
  ASSERT_EQ(Run({"extract", dir.file("levels0.pak"), "pak.dsc", "-"}), 0);
  EXPECT_EQ(dir.read("stdout"), "record");
  EXPECT_EQ(Run({"extract", dir.file("levels0.pak"), "3.gl_", dir.file("three.gl_")}), 1);
  EXPECT_FALSE(dir.exists("three.gl_"));
  EXPECT_TRUE(TempFiles().empty()) << "the tool's copies are gone";
}

TEST_F(PackToolTest, RefusedInputsLeaveNoPackBehind) {
  Source("a/x.bmp", "one");
  Source("b/X.BMP", "two");
  Source("empty/e1", "");
  Source("empty/e2", "");
  struct Case {
    const char* what;
    std::vector<std::string> inputs;
  };
  // Each input list breaks one rule. Two empty files would give a data size of 0, which the reader
  // takes for a pack without members, whatever its count says.
  const Case cases[] = {
      {"names equal but for case", {dir.file("a/x.bmp"), dir.file("b/X.BMP")}},
      {"no member with bytes", {dir.file("empty")}},
      {"missing file", {dir.file("a/x.bmp"), dir.file("missing.bmp")}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"create", dir.file("out.pak")};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    EXPECT_EQ(Run(args), 1) << c.what;
    EXPECT_FALSE(dir.exists("out.pak")) << c.what;
    EXPECT_FALSE(dir.read("stderr").empty()) << c.what;
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  // No working file whose name starts with "ru" may stay beside the refused pack; rfind with
  // position 0 is a test for the start of the name.
  EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& n) { return n.rfind("ru", 0) == 0; }), 0);
}

TEST_F(PackToolTest, EmptyPackAndReplacingAPack) {
  ASSERT_EQ(Run({"create", dir.file("none.pak")}), 0);
  // With no inputs at all the pack is just its header: a count of 0 and a data size of 0.
  EXPECT_EQ(dir.read("none.pak"), std::string(8, '\0'));
  Source("a.bmp", "first");
  // Creating over an existing pack replaces it.
  ASSERT_EQ(Run({"create", dir.file("none.pak"), dir.file("a.bmp")}), 0);
  EXPECT_EQ(dir.read("none.pak"), PackBytes({{"a.bmp", "first"}}));
}

TEST_F(PackToolTest, UsageErrorsAndHelp) {
  // Status 2 means a wrong command line, 1 that a well-formed command could not be carried out.
  // Listing a missing pack gives 1 and must not create the file.
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"list"}), 2);
  EXPECT_EQ(Run({"pack", "x"}), 2);
  EXPECT_EQ(Run({"list", dir.file("missing.pak")}), 1);
  EXPECT_FALSE(dir.exists("missing.pak"));
  ASSERT_EQ(Run({"--help"}), 0);
  EXPECT_NE(dir.read("stdout").find("qb_pack create"), std::string::npos);
}

}  // namespace
