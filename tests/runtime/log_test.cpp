/*
 * Checks the log class by the text it leaves on disk and by the 1 or 0 its calls return. Each
 * LogTest case has a temporary folder of its own; a log is opened there, written to and closed,
 * and the file is read back, so the lines that opening and closing add are compared as well. The
 * global gLog is looked at but not opened here. The last test needs no fixture and compares
 * GetProgramDir with what /proc/self/exe points to.
 */
#include "runtime/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class LogTest : public testing::Test {
 protected:
  qbtest::TempDir dir;
  // Built from dir, so it has to stay declared after it: members are initialised in declaration
  // order.
  std::string path = dir.file("log.txt");
};

TEST_F(LogTest, ClosedLogWritesNothingAndCreatesNoFile) {
  TLog log;
  // With the empty temporary folder as the current one, a file made under a relative name would
  // fail the emptiness check below.
  qbtest::ScopedCurrentDir here(dir.path());
  const plat::SYSTEMTIME time{};
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(log.Write("text"), 0);
  EXPECT_EQ(log.NewLine(), 0);
  EXPECT_EQ(log.WriteInt(1), 0);
  EXPECT_EQ(log.WriteFloat(1.0f), 0);
  EXPECT_EQ(log.WriteDate(time), 0);
  EXPECT_EQ(log.WriteError(static_cast<std::int32_t>(0x887800AAu)), 0);
  EXPECT_EQ(log.WriteLine("text"), 0);
  EXPECT_EQ(log.WriteIntLine(1), 0);
  EXPECT_EQ(log.WriteFloatLine(1.0f), 0);
  EXPECT_EQ(log.WriteDateLine(time), 0);
  EXPECT_EQ(log.WriteErrorLine(0), 0);
  // Closing a log that was never opened still gives 1, unlike the writes above, which give 0.
  EXPECT_EQ(log.Close(), 1);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_FALSE(gLog.IsOpen());
}

TEST_F(LogTest, SessionAppendsItsLinesInTheFixedFormat) {
  dir.write("log.txt", "earlier\n");
  TLog log;
  ASSERT_EQ(log.Open(path.c_str()), 1);
  EXPECT_EQ(log.Open(path.c_str()), 1);  // already open: nothing more is written
  // The percent signs must reach the file unchanged, so the text cannot be serving as a format
  // string.
  EXPECT_EQ(log.WriteLine("%s%n%d verbatim"), 1);
  EXPECT_EQ(log.WriteIntLine(-42), 1);
  EXPECT_EQ(log.WriteFloatLine(3.14159f), 1);
  EXPECT_EQ(log.Write("no newline"), 1);
  EXPECT_EQ(log.NewLine(), 1);
  // Null text is refused with 0 and adds nothing, not even a line break: the pattern below has the
  // date right after "no newline".
  EXPECT_EQ(log.Write(nullptr), 0);
  plat::SYSTEMTIME march{};
  march.wYear = 2004;
  march.wMonth = 3;
  march.wDay = 5;
  march.wHour = 9;
  march.wMinute = 7;
  march.wSecond = 2;
  EXPECT_EQ(log.WriteDateLine(march), 1);
  EXPECT_EQ(log.Close(), 1);
  EXPECT_FALSE(log.IsOpen());

  // The session's own date is the current time, so only its shape is matched. The March date is
  // fixed and shows the zero padding: day 5 becomes 05, hour 9 becomes 09. "earlier" in front
  // proves that opening appends.
  const std::regex session(
      "earlier\n\n\nStart new session\nDate - \\d\\d\\.\\d\\d\\.\\d{4,}     Time - \\d\\d:\\d\\d\\.\\d\\d\n"
      "%s%n%d verbatim\n-42\n3\\.14\nno newline\nDate - 05\\.03\\.2004     Time - 09:07\\.02\nClose session\n");
  const std::string text = dir.read("log.txt");
  EXPECT_TRUE(std::regex_match(text, session)) << text;
}

TEST_F(LogTest, ErrorCodesCarryTheirTextsInLowerCaseHex) {
  struct Case {
    std::uint32_t code;
    std::int32_t result;
    std::string line;
  };
  // A code without a text gives 0 and its line stops at the opening bracket. 0x0878000A is printed
  // as 0x878000a, so the hex is not padded to eight digits.
  const Case cases[] = {
      {0x887800AAu, 1,
       "ErrorCode: 0x887800aa [The IDirectSound8::Initialize method has not been called or has not been called "
       "successfully before other methods were called.]"},
      {0x80004005u, 1, "ErrorCode: 0x80004005 [An undetermined error occurred inside the Direct3D subsystem.]"},
      {0x0878000Au, 1, "ErrorCode: 0x878000a [The buffer was created, but another 3-D algorithm was substituted.]"},
      {0x1234u, 0, "ErrorCode: 0x1234 ["},
      {0u, 0, "ErrorCode: 0x0 ["},
  };
  for (const auto& c : cases) {
    // Opening appends, so without this the search below would find the line of the first case
    // again.
    fs::remove(path);
    TLog log;
    ASSERT_EQ(log.Open(path.c_str()), 1);
    EXPECT_EQ(log.WriteErrorLine(static_cast<std::int32_t>(c.code)), c.result) << std::hex << c.code;
    log.Close();
    const std::string text = dir.read("log.txt");
    const std::size_t start = text.find("ErrorCode");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(text.substr(start), c.line + "\nClose session\n");
  }
}

TEST_F(LogTest, OpenFailsWhereNoFileCanBeMade) {
  TLog log;
  EXPECT_EQ(log.Open(dir.file("no/such/folder/log.txt").c_str()), 0);
  EXPECT_FALSE(log.IsOpen());
}

TEST_F(LogTest, FirstLogMadeIsTheRegisteredOne) {
  EXPECT_EQ(gLogInstance, &gLog);
  {
    // Neither making nor destroying a second log may change the registration.
    TLog other;
    EXPECT_EQ(gLogInstance, &gLog);
  }
  EXPECT_EQ(gLogInstance, &gLog);
}

TEST(ProgramDir, IsTheExecutablesFolderAlwaysTerminated) {
  const std::string folder = fs::read_symlink("/proc/self/exe").parent_path().string();
  const std::string full = fs::read_symlink("/proc/self/exe").string();
  char buffer[4096];
  // The result is the length of the executable's full path, although the buffer receives only the
  // folder.
  EXPECT_EQ(GetProgramDir(buffer, sizeof buffer), static_cast<std::int32_t>(full.size()));
  EXPECT_EQ(std::string(buffer), folder);
  // Filled with x so that a missing terminator would show. Four bytes hold three characters and
  // the NUL, and the result is still the full length.
  char tiny[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetProgramDir(tiny, sizeof tiny), static_cast<std::int32_t>(full.size()));
  EXPECT_EQ(std::string(tiny), folder.substr(0, 3));
  EXPECT_EQ(GetProgramDir(tiny, 0), 0);
  EXPECT_EQ(GetProgramDir(nullptr, 10), 0);
}

}  // namespace
