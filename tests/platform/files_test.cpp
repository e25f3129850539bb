/*
 * Drives the file calls against real files in a temporary folder and checks both what the calls
 * return and what is left on disk. A fixture holds one folder per test, and three small helpers
 * open, read and list through the calls under test rather than through the standard library. Two
 * rules run through the tests: a name that has no exact match falls back to another case spelling
 * in the same folder, and a file that is still held cannot be deleted through DeleteFileA. The
 * write budget and the current directory outlast a single call, so the tests that change them put
 * them back. The spelling tests need a file system that keeps names apart by case.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace plat;

// Gives INVALID_HANDLE_VALUE, not null, when the name leads to no regular file; OPEN_EXISTING
// means that it never creates one. The caller closes the handle.
HANDLE OpenForReading(const std::string& name) {
  return CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// The handle must be valid: a bad one reports INVALID_FILE_SIZE, which would be taken here as the
// length of the string. Callers therefore assert the handle first.
std::string ReadWhole(HANDLE file) {
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  // Rewinds first, so the result does not depend on where earlier reads left the position.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  EXPECT_EQ(ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr), 1);
  // Cuts the string to what was really read, so a short read shows as a shorter text and not as
  // trailing zero bytes.
  bytes.resize(read);
  return bytes;
}

// Returns the names in the order the search gives them, which lets callers check the order too. No
// match and a missing folder both come back as an empty list.
std::vector<std::string> FindAll(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  // The first name is already in data when the search opens, so it is stored before the search is
  // asked for the next one.
  do names.push_back(data.cFileName);
  while (FindNextFileA(search, &data));
  EXPECT_EQ(FindClose(search), 1);
  return names;
}

// GoogleTest builds a new fixture object for each test, so files written by one test are not in
// the folder of the next.
class FilesTest : public testing::Test {
 protected:
  qbtest::TempDir dir;
  std::string File(const std::string& name) const { return dir.file(name); }
};

TEST_F(FilesTest, NamesFallBackToACaseInsensitiveMatchInTheSameFolder) {
  // The spelling on disk matches none of the three used below, so each of those calls has to go
  // through the fallback.
  dir.write("Pak.DSC", "catalogue");
  std::string resolved;
  ASSERT_TRUE(ResolveFileName(File("pak.dsc").c_str(), resolved));
  EXPECT_EQ(resolved, File("Pak.DSC"));

  HANDLE file = OpenForReading(File("PAK.dsc"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadWhole(file), "catalogue");
  CloseHandle(file);

  std::FILE* stream = OpenCFile(File("pak.DSC").c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(CloseCFile(stream), 0);

  // The folder part is taken as written; only the last part is matched without regard to case.
  fs::create_directory(File("Sub"));
  dir.write("Sub/data.bin", "x");
  EXPECT_FALSE(ResolveFileName(File("sub/data.bin").c_str(), resolved));
  EXPECT_TRUE(ResolveFileName(File("Sub/DATA.BIN").c_str(), resolved));
  EXPECT_EQ(resolved, File("Sub/data.bin"));

  // A missing file, an empty name and a null pointer are all answered with false.
  EXPECT_FALSE(ResolveFileName(File("missing.dat").c_str(), resolved));
  EXPECT_FALSE(ResolveFileName("", resolved));
  EXPECT_FALSE(ResolveFileName(nullptr, resolved));
}

TEST_F(FilesTest, ExactNameWinsOverOtherSpellingsAndTheChoiceAmongThemIsFixed) {
  // Three names that differ only in case must be able to exist side by side here; otherwise the
  // later writes would replace the earlier ones.
  dir.write("score.dat", "exact");
  dir.write("SCORE.DAT", "upper");
  dir.write("Score.Dat", "mixed");
  std::string resolved;
  ASSERT_TRUE(ResolveFileName(File("score.dat").c_str(), resolved));
  EXPECT_EQ(resolved, File("score.dat"));
  // No file is spelled sCORE.dat, so the choice falls among three. Capitals come before small
  // letters in byte order: 'S' is before 's', which rules out score.dat, and 'C' is before 'c',
  // which puts SCORE.DAT ahead of Score.Dat.
  ASSERT_TRUE(ResolveFileName(File("sCORE.dat").c_str(), resolved));
  EXPECT_EQ(resolved, File("SCORE.DAT"));  // byte-wise first of the spellings
}

TEST_F(FilesTest, CreatingWritesTheExistingSpellingOfAName) {
  dir.write("Opt.Dat", "old");
  // CREATE_ALWAYS empties an existing file. The name has to be resolved before that, or a second
  // file opt.dat would appear beside Opt.Dat and the old content would stay.
  HANDLE file =
      CreateFileA(File("opt.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_EQ(WriteFile(file, "new", 3, &written, nullptr), 1);
  EXPECT_EQ(written, 3u);
  CloseHandle(file);
  EXPECT_EQ(dir.read("Opt.Dat"), "new");
  EXPECT_FALSE(dir.exists("opt.dat"));

  // CREATE_NEW fails when the file exists, and Opt.Dat counts as existing for OPT.DAT.
  EXPECT_EQ(CreateFileA(File("OPT.DAT").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

TEST_F(FilesTest, OnlyRegularFilesOpen) {
  // On Linux a plain fopen of a folder for reading succeeds and only the reads fail, so folders
  // have to be refused when opening.
  fs::create_directory(File("folder.pak"));
  EXPECT_EQ(OpenForReading(File("folder.pak")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenCFile(File("folder.pak").c_str(), "rb"), nullptr);
  EXPECT_EQ(OpenForReading(File("missing")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenCFile(File("missing").c_str(), "rb"), nullptr);
  EXPECT_FALSE(dir.exists("missing"));  // reading never creates
}

TEST_F(FilesTest, ReadSeekSizeAndTruncate) {
  dir.write("data.bin", "0123456789");
  HANDLE file =
      CreateFileA(File("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Starts at a value other than zero, so the check below proves that the high half was written.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 10u);
  EXPECT_EQ(high, 0u);

  char buffer[8] = {};
  DWORD read = 0;
  // From position 6 of 10 only four of the eight bytes asked for are left. The next read starts at
  // the end and still succeeds with a count of 0, which is how the end of the file is told from an
  // error.
  EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
  EXPECT_EQ(ReadFile(file, buffer, 8, &read, nullptr), 1);  // a short read at the end is no failure
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(std::string(buffer, read), "6789");
  EXPECT_EQ(ReadFile(file, buffer, 8, &read, nullptr), 1);
  EXPECT_EQ(read, 0u);

  // The position is 10 - 3 = 7, then 7 - 1 = 6. A position before the start is refused.
  EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_CURRENT), 6u);
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // With a high part the distance is 64 bits wide: 0x1'0000'0000 lies past the end but is a valid position.
  LONG distanceHigh = 1;
  // The return value is only the low half of the new position; the high half comes back through
  // distanceHigh. The 0 here therefore does not mean the start of the file, as the empty read
  // shows.
  EXPECT_EQ(SetFilePointer(file, 0, &distanceHigh, FILE_BEGIN), 0u);
  EXPECT_EQ(distanceHigh, 1);
  EXPECT_EQ(ReadFile(file, buffer, 8, &read, nullptr), 1);
  EXPECT_EQ(read, 0u);

  // SetEndOfFile cuts at the current position, so the seek to 4 decides what stays: 0123.
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  EXPECT_EQ(SetEndOfFile(file), 1);
  EXPECT_EQ(FlushFileBuffers(file), 1);
  EXPECT_EQ(GetFileSize(file, nullptr), 4u);
  CloseHandle(file);
  EXPECT_EQ(dir.read("data.bin"), "0123");

  EXPECT_EQ(ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &read, nullptr), 0);
  EXPECT_EQ(GetFileSize(nullptr, nullptr), INVALID_FILE_SIZE);
}

TEST_F(FilesTest, WriteBudgetMakesWritesFailAsOnAFullDisk) {
  HANDLE file = CreateFileA(File("full.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // The budget counts bytes over several writes. Of 5, "abc" takes 3; "defg" then gets only "de"
  // onto the disk, reports 2 and fails; "h" finds nothing left and reports 0.
  detail::SetWriteFileBudget(5);
  EXPECT_EQ(WriteFile(file, "abc", 3, &written, nullptr), 1);
  EXPECT_EQ(WriteFile(file, "defg", 4, &written, nullptr), 0);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(WriteFile(file, "h", 1, &written, nullptr), 0);
  EXPECT_EQ(written, 0u);
  // A negative budget lifts the limit. The checks before this line are EXPECTs, so it is reached
  // even when one fails. The file position moved only by the bytes really written, which puts "h"
  // right after "de".
  detail::SetWriteFileBudget(-1);
  EXPECT_EQ(WriteFile(file, "h", 1, &written, nullptr), 1);
  CloseHandle(file);
  EXPECT_EQ(dir.read("full.bin"), "abcdeh");
}

TEST_F(FilesTest, PackScanListsRegularFilesByFoldedNameWithAnyCaseOfTheExtension) {
  // Seven files, of which four end in .pak in some spelling. levels.pakx and a.pak.bak contain the
  // extension but do not end with it.
  for (const char* name : {"b.pak", "A.PAK", "c.Pak", "levels.pakx", "notes.txt", "a.pak.bak", "C.pak"})
    dir.write(name, "x");
  fs::create_directory(File("dir.pak"));
  fs::create_symlink(File("b.pak"), File("link.pak"));
  fs::create_symlink(File("nowhere"), File("dangling.pak"));
  // Names are compared with case folded, so A.PAK comes before b.pak. C.pak and c.Pak fold to the
  // same name and follow in byte order. The link counts because it leads to a regular file; the
  // folder and the dangling link do not.
  EXPECT_EQ(FindAll(File("*.pak")), (std::vector<std::string>{"A.PAK", "b.pak", "C.pak", "c.Pak", "link.pak"}));

  qbtest::ScopedCurrentDir here(dir.path());
  EXPECT_EQ(FindAll("*.pak").size(), 5u);
  EXPECT_EQ(FindAll("*.txt"), std::vector<std::string>{"notes.txt"});
  // The seven files and link.pak make eight; the folder, the dangling link and the entries "." and
  // ".." are not listed.
  EXPECT_EQ(FindAll("*").size(), 8u);
  EXPECT_TRUE(FindAll("*.wav").empty());
  EXPECT_TRUE(FindAll("nowhere/*.pak").empty());

  WIN32_FIND_DATAA data;
  // A name without a wildcard finds just itself, with its size of one byte, and the search then
  // ends.
  HANDLE search = FindFirstFileA("notes.txt", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 1u);
  EXPECT_EQ(FindNextFileA(search, &data), 0);
  EXPECT_EQ(FindClose(search), 1);
}

TEST_F(FilesTest, TempPathComesFromTmpdirWithATrailingSeparator) {
  struct Case {
    const char* tmpdir;
    std::string expected;
  };
  const Case cases[] = {{"/var/tmp", "/var/tmp/"}, {"/var/tmp/", "/var/tmp/"}, {"", "/tmp/"}, {nullptr, "/tmp/"}};
  for (const auto& c : cases) {
    qbtest::ScopedEnv env("TMPDIR", c.tmpdir);
    char buffer[MAX_PATH];
    // The result is the length without the terminator: "/var/tmp/" gives 9. A buffer of exactly 9
    // is one too small and gets 0, unlike GetCurrentDirectoryA, which answers with the size
    // needed.
    EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), c.expected.size());
    EXPECT_EQ(std::string(buffer), c.expected);
    EXPECT_EQ(GetTempPathA(static_cast<DWORD>(c.expected.size()), buffer), 0u) << "no room for the terminator";
  }
}

TEST_F(FilesTest, UniqueTempFileIsNewPrivateAndWrittenThroughItsHandle) {
  char first[MAX_PATH], second[MAX_PATH];
  HANDLE a = CreateUniqueTempFile((dir.path() + "/").c_str(), "ru", first);
  HANDLE b = CreateUniqueTempFile(dir.path().c_str(), "ru", second);  // the separator is added when missing
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  EXPECT_STRNE(first, second);
  // The folder's path may hold characters with a meaning in a regular expression, such as a dot,
  // so each of them gets a backslash first. The name itself is the prefix, eight small hexadecimal
  // digits and .tmp.
  const std::regex shape(std::regex_replace(dir.path(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                         "/ru[0-9a-f]{8}\\.tmp");
  EXPECT_TRUE(std::regex_match(first, shape)) << first;
  EXPECT_TRUE(std::regex_match(second, shape)) << second;
  EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  DWORD written = 0;
  EXPECT_EQ(WriteFile(a, "member", 6, &written, nullptr), 1);
  // The handle that came with the new file counts as a holder like any other, so deleting works
  // only after it is closed.
  EXPECT_TRUE(IsFileInUse(first));
  EXPECT_EQ(DeleteFileA(first), 0);
  CloseHandle(a);
  CloseHandle(b);
  EXPECT_FALSE(IsFileInUse(first));
  EXPECT_EQ(fs::file_size(first), 6u);
  EXPECT_EQ(DeleteFileA(first), 1);
  EXPECT_EQ(DeleteFileA(second), 1);

  EXPECT_EQ(CreateUniqueTempFile(File("no/such/folder").c_str(), "ru", first), INVALID_HANDLE_VALUE);
}

TEST_F(FilesTest, DeleteRefusesFilesHeldOpenUnderAnySpelling) {
  dir.write("Copy.tmp", "bytes");
  // A hard link is a second name of the same file, so comparing names or resolved paths would not
  // be enough to see that alias.tmp is held.
  fs::create_hard_link(File("Copy.tmp"), File("alias.tmp"));
  const std::string spellings[] = {File("Copy.tmp"), File("COPY.TMP"), dir.path() + "/./Copy.tmp", File("alias.tmp")};

  // Each kind of holder keeps the file; once it lets go, the file can be deleted.
  struct Holder {
    // The lambdas capture nothing and so convert to plain function pointers; state carries the
    // handle or the stream from hold to release.
    const char* what;
    void (*hold)(const std::string& name, void** state);
    void (*release)(void* state);
  };
  const Holder holders[] = {
      {"handle", [](const std::string& n, void** s) { *s = OpenForReading(n); },
       [](void* s) { CloseHandle(static_cast<HANDLE>(s)); }},
      {"stream", [](const std::string& n, void** s) { *s = OpenCFile(n.c_str(), "rb"); },
       [](void* s) { CloseCFile(static_cast<std::FILE*>(s)); }},
  };
  for (const auto& h : holders) {
    void* state = nullptr;
    h.hold(File("copy.TMP"), &state);
    // Both values are ruled out because a stream that fails to open is null while a handle that
    // fails is INVALID_HANDLE_VALUE.
    ASSERT_NE(state, nullptr) << h.what;
    ASSERT_NE(state, INVALID_HANDLE_VALUE) << h.what;
    for (const auto& name : spellings) {
      EXPECT_TRUE(IsFileInUse(name.c_str())) << h.what << " " << name;
      EXPECT_EQ(DeleteFileA(name.c_str()), 0) << h.what << " " << name;
    }
    h.release(state);
    EXPECT_FALSE(IsFileInUse(File("Copy.tmp").c_str())) << h.what;
  }
  // Removes only one of the two names; the file lives on as Copy.tmp until the next line.
  EXPECT_EQ(DeleteFileA(File("alias.tmp").c_str()), 1);
  EXPECT_EQ(DeleteFileA(File("copy.tmp").c_str()), 1);
  EXPECT_FALSE(dir.exists("Copy.tmp"));
  EXPECT_EQ(DeleteFileA(File("copy.tmp").c_str()), 0);  // gone
  fs::create_directory(File("folder"));
  EXPECT_EQ(DeleteFileA(File("folder").c_str()), 0);
}

TEST_F(FilesTest, MappedViewOutlivesItsHandlesAndKeepsTheFile) {
  dir.write("sample.wav", "RIFF....WAVE");
  HANDLE file = OpenForReading(File("sample.wav"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Two zero sizes map the file at its present length. A failed mapping is null here, not
  // INVALID_HANDLE_VALUE.
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  CloseHandle(file);
  EXPECT_EQ(DeleteFileA(File("sample.wav").c_str()), 0) << "the mapping handle holds the file";
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 1, 0), nullptr) << "offset not on a page";
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  // From here on the view alone holds the file: its bytes stay readable and deleting is refused
  // until it is unmapped.
  CloseHandle(mapping);
  EXPECT_EQ(std::memcmp(view, "RIFF....WAVE", 12), 0);
  EXPECT_TRUE(IsFileInUse(File("SAMPLE.WAV").c_str()));
  EXPECT_EQ(DeleteFileA(File("sample.wav").c_str()), 0);
  EXPECT_EQ(UnmapViewOfFile(view), 1);
  // The address is no longer known as a view, so a second call fails.
  EXPECT_EQ(UnmapViewOfFile(view), 0);
  EXPECT_EQ(DeleteFileA(File("sample.wav").c_str()), 1);

  dir.write("empty.wav", "");
  HANDLE empty = OpenForReading(File("empty.wav"));
  // There is nothing to map in an empty file. The failed attempt must leave no hold behind once
  // the handle is closed.
  EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  CloseHandle(empty);
  EXPECT_FALSE(IsFileInUse(File("empty.wav").c_str()));
}

TEST_F(FilesTest, ProcessTempFilesAreRemovedUnlessDeletedMovedOrReplaced) {
  char kept[MAX_PATH], moved[MAX_PATH], open[MAX_PATH], replaced[MAX_PATH];
  for (char* path : {kept, moved, open, replaced}) CloseHandle(CreateUniqueTempFile(dir.path().c_str(), "ru", path));
  // Cleaning up goes ahead even for a file that is still open, where DeleteFileA would refuse.
  HANDLE stillOpen = OpenForReading(open);
  ASSERT_EQ(MoveFileExA(moved, File("game.pak").c_str(), 0), 1);
  // Another file has taken the name of a copy since: it is not ours to remove.
  dir.write("other", "someone else's");
  fs::rename(File("other"), replaced);

  detail::RemoveProcessTempFiles();
  EXPECT_FALSE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(open));
  EXPECT_TRUE(dir.exists("game.pak"));
  EXPECT_TRUE(fs::exists(replaced));
  CloseHandle(stillOpen);
}

TEST_F(FilesTest, MoveRefusesToReplaceUnlessAsked) {
  dir.write("new.dat", "new");
  dir.write("old.dat", "old");
  // OLD.dat resolves to old.dat, so the target exists and is kept without the flag.
  EXPECT_EQ(MoveFileExA(File("new.dat").c_str(), File("OLD.dat").c_str(), 0), 0);
  EXPECT_EQ(dir.read("old.dat"), "old");
  EXPECT_EQ(MoveFileExA(File("NEW.dat").c_str(), File("OLD.dat").c_str(), MOVEFILE_REPLACE_EXISTING), 1);
  EXPECT_EQ(dir.read("old.dat"), "new");
  EXPECT_FALSE(dir.exists("new.dat"));
  EXPECT_EQ(MoveFileExA(File("new.dat").c_str(), File("x.dat").c_str(), 0), 0);
}

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFileAndLeavesNothingElse) {
  EXPECT_EQ(WriteFileAtomically(File("li.dat").c_str(), "first", 5), 1);
  EXPECT_EQ(dir.read("li.dat"), "first");
  // Sets a mode that the replacement has to carry over, so it cannot simply keep the mode of a
  // newly made file.
  fs::permissions(File("li.dat"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WriteFileAtomically(File("LI.DAT").c_str(), "second", 6), 1);  // the existing spelling is replaced
  EXPECT_EQ(dir.read("li.dat"), "second");
  EXPECT_EQ(fs::status(File("li.dat")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A null pointer is accepted together with a length of 0 and gives an empty file.
  EXPECT_EQ(WriteFileAtomically(File("empty.dat").c_str(), nullptr, 0), 1);
  EXPECT_EQ(dir.read("empty.dat"), "");
  EXPECT_EQ(WriteFileAtomically(File("no/such/score.dat").c_str(), "x", 1), 0);
  std::vector<std::string> names;
  // Lists the whole folder to show that no helper file remains, not even from the failed write.
  // The order of a directory listing is unspecified, hence the sort.
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"empty.dat", "li.dat"}));
}

TEST_F(FilesTest, CurrentDirectoryRoundTripAndSmallBuffer) {
  char before[4096];
  ASSERT_GT(GetCurrentDirectoryA(sizeof before, before), 0u);
  ASSERT_EQ(SetCurrentDirectoryA(dir.path().c_str()), 1);
  char now[4096];
  const DWORD length = GetCurrentDirectoryA(sizeof now, now);
  // The folder's path may lead through symbolic links while the current directory is reported
  // resolved, so the expected path is made canonical.
  EXPECT_EQ(std::string(now), fs::canonical(dir.path()).string());
  char tiny[2] = {'?', '?'};
  // The size needed counts the terminator, one more than the length returned on success.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), length + 1);  // the size needed, nothing written
  EXPECT_EQ(tiny[0], '?');
  // Goes back before the test ends, since the current directory belongs to the whole process.
  EXPECT_EQ(SetCurrentDirectoryA(before), 1);
  EXPECT_EQ(SetCurrentDirectoryA(File("missing").c_str()), 0);
}

// The stream thread opens and reads a copy while the game thread deletes copies: a file that a thread holds must
// never vanish under it, whatever the interleaving.
TEST_F(FilesTest, DeleteNeverRemovesAFileAnotherThreadHolds) {
  const std::string name = File("stream.tmp");
  ASSERT_EQ(WriteFileAtomically(name.c_str(), "data", 4), 1);
  std::atomic<bool> done{false};
  std::atomic<int> violations{0};
  std::thread reader([&] {
    for (int i = 0; i < 2000; ++i) {
      HANDLE file = OpenForReading(name);
      // The other thread may have just deleted the file and not yet written it again, so a failed
      // open is expected and skipped.
      if (file == INVALID_HANDLE_VALUE) continue;
      // Held: the name must still lead to this very file.
      if (!fs::exists(name) || GetFileSize(file, nullptr) != 4) ++violations;
      CloseHandle(file);
    }
    done = true;
  });
  // The count depends on timing, so it is reported and not checked.
  int deleted = 0;
  while (!done) {
    if (DeleteFileA(name.c_str()) == 1) {
      ++deleted;
      // Written atomically so that the reader finds either no file or all four bytes; a plain
      // write could show it a shorter file and count as a violation.
      WriteFileAtomically(name.c_str(), "data", 4);
    }
  }
  reader.join();
  EXPECT_EQ(violations, 0);
  SUCCEED() << deleted << " deletions interleaved";
}

}  // namespace
