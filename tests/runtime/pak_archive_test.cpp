/*
 * Tests the pack archive from both sides: reading members out as temporary copies, and building
 * packs with AddFile and Remove. Packs are written byte by byte with PackBytes, opened by path and
 * queried by name or index; what the writer makes is compared with the same PackBytes layout.
 * Extracting a member marks its entry and puts a copy in the fixture's own temporary folder, where
 * deletion, by call or by destructor, can be observed. A copy still open or mapped must survive
 * deletion and keep its mark. Damaged packs and failing writes check that no half-read entry and
 * no half-written copy remains.
 */
#include "runtime/pak_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "tests/runtime/pack_test_support.h"

namespace {

namespace fs = std::filesystem;
using packtest::Member;
using packtest::PackBytes;
using packtest::U32;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string
// as well, so existence is checked separately where it matters.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const TPakArchive& pak) {
  std::vector<std::string> names;
  for (int i = 0; i < pak.Count(); ++i) names.push_back(pak.Entry(i)->name);
  return names;
}

class PakArchiveTest : public packtest::PackTest {
 protected:
  // Several tests rely on these sizes: 6, 9 and 6 bytes make 21 bytes of data, at offsets 8, 14
  // and 23.
  const std::vector<Member> members = {{"pak.dsc", "record"}, {"1.gl_", "level one"}, {"Back1.ogg", "music!"}};
};

TEST_F(PakArchiveTest, MissingAndEmptyPacksHaveNoMembersAndAreLeftAsTheyWere) {
  const std::string empty = Pack("empty.pak", std::string(8, '\0'));
  const std::string missing = dir.file("missing.pak");
  // Both paths must behave alike; afterwards the empty pack still has its eight bytes and the
  // missing one has not been created.
  for (const std::string& path : {empty, missing}) {
    TPakArchive pak(path.c_str(), 0);
    EXPECT_EQ(pak.Count(), 0) << path;
    EXPECT_EQ(pak.Find("pak.dsc"), -1);
    EXPECT_EQ(pak.Extract("pak.dsc", 1), nullptr);
    EXPECT_EQ(pak.ExtractAt(0, 1), nullptr);
    EXPECT_EQ(pak.DeleteTempFiles(), 0);
  }
  EXPECT_EQ(dir.read("empty.pak"), std::string(8, '\0'));
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PakArchiveTest, ZeroDataSizeSkipsTheDirectoryWhateverNSays) {
  // N = 3, D = 0, followed by a directory that would otherwise be readable.
  const std::string directory = U32(8) + std::string("pak.dsc") + '\0' + U32(8) + U32(0);
  // Three readable entries follow the header, yet none is taken: a data size of 0 alone decides
  // that the pack is empty.
  TPakArchive pak(Pack("zero.pak", U32(3) + U32(0) + directory + directory + directory).c_str(), 0);
  EXPECT_EQ(pak.Count(), 0);
  EXPECT_EQ(pak.DataSize(), 0u);
}

TEST_F(PakArchiveTest, ReadsTheDirectoryInFileOrder) {
  TPakArchive pak(Pack("game.pak", PackBytes(members)).c_str(), 0);
  EXPECT_EQ(Names(pak), (std::vector<std::string>{"pak.dsc", "1.gl_", "Back1.ogg"}));
  EXPECT_EQ(pak.DataSize(), 21u);
  // The first member's 6 bytes follow the 8-byte header, so the second starts at 14.
  EXPECT_EQ(pak.Entry(1)->offset, 14u);
  EXPECT_EQ(pak.Entry(1)->size, 9u);
  EXPECT_EQ(pak.Entry(3), nullptr);
  // Reading does not hold the pack open between operations.
  EXPECT_FALSE(plat::IsFileInUse(dir.file("game.pak").c_str()));
}

TEST_F(PakArchiveTest, LookupsFoldCaseAndTheFirstOfTwoSpellingsWins) {
  TPakArchive pak(
      Pack("case.pak", PackBytes({{"pak.dsc", "a"}, {"Twin.bmp", "first"}, {"TWIN.BMP", "second"}})).c_str(), 0);
  struct Case {
    const char* name;
    int index;
  };
  // Both spellings of the twin lead to index 1, so the second member can be reached only by its
  // index. A shorter name or a trailing space does not match.
  const Case cases[] = {{"PAK.DSC", 0},  {"pak.dsc", 0}, {"Pak.Dsc", 0},   {"twin.bmp", 1},
                        {"TWIN.BMP", 1}, {"pak.ds", -1}, {"pak.dsc ", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(pak.Find(c.name), c.index) << c.name;
  EXPECT_EQ(pak.Find(nullptr), -1);
  EXPECT_EQ(ReadFileBytes(pak.Extract("twin.BMP", 1)), "first");
}

TEST_F(PakArchiveTest, ExtractMakesOneUniqueCopyAndHandsItOutAgain) {
  TPakArchive pak(Pack("game.pak", PackBytes(members)).c_str(), 0);
  const char* first = pak.Extract("1.GL_", 1);
  ASSERT_NE(first, nullptr);
  const std::string path = first;
  // The copy gets a generated name, not the member's, because the second argument is 1.
  const std::regex shape(".*/tmp/ru[0-9a-f]+\\.tmp");
  EXPECT_TRUE(std::regex_match(path, shape)) << path;
  EXPECT_EQ(path.rfind(TempFolder(), 0), 0u);
  EXPECT_EQ(ReadFileBytes(path), "level one");
  // The second call does not copy again: a change to the copy shows through.
  std::ofstream(path, std::ios::binary) << "changed";
  EXPECT_EQ(std::string(pak.Extract("1.gl_", 1)), path);
  EXPECT_EQ(ReadFileBytes(path), "changed");
  // Two calls with different spellings of the name have left a single file.
  EXPECT_EQ(TempFiles(), std::vector<std::string>{path});

  // A failed lookup gives null and makes no file; so do the indexes just outside the range 0 to 2.
  EXPECT_EQ(pak.Extract("2.gl_", 1), nullptr);
  EXPECT_EQ(TempFiles().size(), 1u);
  EXPECT_EQ(pak.ExtractAt(-1, 1), nullptr);
  EXPECT_EQ(pak.ExtractAt(3, 1), nullptr);
}

TEST_F(PakArchiveTest, EmptyMemberGivesAnEmptyCopy) {
  TPakArchive pak(Pack("game.pak", PackBytes({{"a", "x"}, {"empty.wav", ""}})).c_str(), 0);
  const char* path = pak.Extract("empty.wav", 1);
  // A member without bytes still gets a real file and a path; null is kept for failure.
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(PakArchiveTest, CopyInUseSurvivesDeletionUntilClosed) {
  TPakArchive pak(Pack("game.pak", PackBytes(members)).c_str(), 0);
  const std::string streamed = pak.Extract("back1.ogg", 1);
  const std::string level = pak.Extract("1.gl_", 1);
  std::FILE* reader = plat::OpenCFile(streamed.c_str(), "rb");  // the stream thread reading the music
  ASSERT_NE(reader, nullptr);

  // The result is the number of members, not of files removed: one copy is deleted and one is
  // kept.
  EXPECT_EQ(pak.DeleteTempFiles(), 3);
  EXPECT_TRUE(fs::exists(streamed));
  EXPECT_FALSE(fs::exists(level));
  // The mark stays with the surviving copy, so the archive can hand it out again and delete it at
  // a later call.
  EXPECT_EQ(pak.Entry(2)->extracted, 1);
  EXPECT_EQ(pak.Entry(1)->extracted, 0);
  EXPECT_EQ(std::string(pak.Extract("back1.ogg", 1)), streamed) << "the copy in use is handed out again";

  plat::CloseCFile(reader);
  // With the reader gone the deletion succeeds and clears the mark, so the next Extract makes a
  // new copy under a new name.
  pak.DeleteTempFiles();
  EXPECT_FALSE(fs::exists(streamed));
  EXPECT_TRUE(TempFiles().empty());
  const char* again = pak.Extract("back1.ogg", 1);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(std::string(again), streamed);
  EXPECT_EQ(ReadFileBytes(again), "music!");
}

TEST_F(PakArchiveTest, MappedCopyStaysExtractedAndDestructorRemovesTheRest) {
  // Declared outside the block because the paths and the view are needed after the archive has
  // been destroyed.
  std::string mappedPath, otherPath;
  plat::HANDLE mapping = nullptr;
  const void* view = nullptr;
  {
    TPakArchive pak(Pack("game.pak", PackBytes(members)).c_str(), 0);
    mappedPath = pak.Extract("pak.dsc", 1);
    otherPath = pak.Extract("1.gl_", 1);
    plat::HANDLE file = plat::CreateFileA(mappedPath.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                          plat::OPEN_EXISTING, 0, nullptr);
    mapping = plat::CreateFileMappingA(file, nullptr, plat::PAGE_READONLY, 0, 0, nullptr);
    view = plat::MapViewOfFile(mapping, plat::FILE_MAP_READ, 0, 0, 0);
    // Both handles are closed while the view stays mapped, so the mapping alone has to count as
    // use.
    plat::CloseHandle(file);
    plat::CloseHandle(mapping);
    ASSERT_NE(view, nullptr);
    pak.DeleteTemp("PAK.DSC");
    EXPECT_EQ(pak.Entry(0)->extracted, 1);
  }
  // The destructor removed the free copy and passed over the mapped one.
  EXPECT_TRUE(fs::exists(mappedPath));
  EXPECT_FALSE(fs::exists(otherPath));
  // The archive is gone, so the test deletes this copy itself, which works once the view is
  // unmapped.
  plat::UnmapViewOfFile(view);
  EXPECT_EQ(plat::DeleteFileA(mappedPath.c_str()), 1);
}

// Passing 0 to ExtractAt asks for a copy under the member's own name. Names with a slash,
// backslash, colon or control character, the two dot names and the empty name get a generated one
// instead, since such a name could lead out of the folder or be no usable file name.
TEST_F(PakArchiveTest, CopyWithTheMemberNameStaysInsideTheTemporaryFolder) {
  struct Case {
    std::string name;
    bool ownName;
  };
  const Case cases[] = {
      {"back1.ogg", true}, {"../escape.txt", false}, {"/etc/x", false},  {"a\\b", false}, {"c:d", false}, {".", false},
      {"..", false},       {"tab\there", false},     {"del\x7f", false}, {"", false}};
  std::vector<Member> pack;
  // The name is part of the content, so each copy can be matched to its entry even when the file
  // is called something else.
  for (const auto& c : cases) pack.push_back({c.name, "bytes of " + c.name});
  TPakArchive pak(Pack("names.pak", PackBytes(pack)).c_str(), 0);
  ASSERT_EQ(pak.Count(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < pak.Count(); ++i) {
    const Case& c = cases[i];
    const char* copy = pak.ExtractAt(i, 0);
    ASSERT_NE(copy, nullptr) << c.name;
    const fs::path path(copy);
    // The parent has to be the temporary folder itself, not merely some folder below it.
    EXPECT_EQ(path.parent_path(), fs::path(dir.file("tmp"))) << c.name;
    if (c.ownName)
      EXPECT_EQ(path.filename().string(), c.name);
    else
      EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex("ru[0-9a-f]+\\.tmp"))) << c.name;
    EXPECT_EQ(ReadFileBytes(copy), "bytes of " + c.name);
  }
  // From the folder tmp, "../escape.txt" would land here, one level up.
  EXPECT_FALSE(fs::exists(dir.file("escape.txt")));
  pak.DeleteTempFiles();
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PakArchiveTest, FailedWriteOfTheCopyLeavesNoCopyAndNoMark) {
  TPakArchive pak(Pack("game.pak", PackBytes(members)).c_str(), 0);
  plat::detail::SetWriteFileBudget(4);  // the disk fills after 4 of the 9 bytes
  EXPECT_EQ(pak.Extract("1.gl_", 1), nullptr);
  // The budget is global, so it is lifted before the retry; -1 means no limit.
  plat::detail::SetWriteFileBudget(-1);
  // If the mark were set, the retry would hand out the path of a copy that does not exist.
  EXPECT_EQ(pak.Entry(1)->extracted, 0);
  EXPECT_TRUE(TempFiles().empty());
  const char* retry = pak.Extract("1.gl_", 1);
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(ReadFileBytes(retry), "level one");
}

TEST_F(PakArchiveTest, MemberPastTheEndOfTheFileCopiesTheBytesThatExist) {
  // Entry 0 claims 100 bytes from offset 12; entry 1 lies wholly past the end.
  const std::string data = "0123456789";
  const std::string directory = U32(2) + "a" + '\0' + U32(12) + U32(100) + U32(2) + "b" + '\0' + U32(9999) + U32(5);
  TPakArchive pak(Pack("short.pak", U32(2) + U32(10) + data + directory).c_str(), 0);
  ASSERT_EQ(pak.Count(), 2);
  // The data starts at offset 8, so offset 12 is its fifth byte. The copy holds "456789" and then
  // runs on through the 28 directory bytes to the end of the file: 34 bytes instead of the claimed
  // 100.
  const std::string tail = data.substr(4) + directory;
  EXPECT_EQ(ReadFileBytes(pak.Extract("a", 1)), tail);
  // A member that starts past the end still gives a copy, an empty one.
  EXPECT_EQ(ReadFileBytes(pak.Extract("b", 1)), "");
}

// A damaged directory ends at the first entry that cannot be read whole or sensibly; the entries before it stay.
TEST_F(PakArchiveTest, DamagedDirectoriesYieldOnlyTheEntriesReadWhole) {
  const std::string good = PackBytes(members);
  // Header and data of a good pack, 29 bytes together; the cases add a directory to it or change
  // its two counts.
  const std::string head = U32(3) + U32(21) + "record" + "level one" + "music!";
  const std::string entry0 = U32(8) + std::string("pak.dsc") + '\0' + U32(8) + U32(6);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
  };
  // The limit of 4096 includes the NUL: 4095 letters and a NUL pass, a length of 4097 does not. A
  // name ends at its first NUL or at its stated length. With a huge N the end of the file stops
  // the reading. "D up to the end" is 21 + 20 = 41, which counts the directory as data and leaves
  // no entries.
  const std::vector<Case> cases = {
      {"name length 0", head + entry0 + U32(0) + "x" + U32(0) + U32(0), {"pak.dsc"}},
      {"huge name length", head + entry0 + U32(0xFFFFFFFFu) + std::string(64, 'x'), {"pak.dsc"}},
      {"name longer than 4096", head + entry0 + U32(4097) + std::string(4097, 'x') + U32(8) + U32(1), {"pak.dsc"}},
      {"name length past the end", head + entry0 + U32(20) + "short" + U32(8) + U32(1), {"pak.dsc"}},
      {"name without NUL", head + U32(4) + "abcd" + U32(8) + U32(1), {"abcd"}},
      {"NUL inside the name", head + U32(6) + std::string("ab\0cd\0", 6) + U32(8) + U32(1), {"ab"}},
      {"name of 4096 bytes",
       head + U32(4096) + std::string(4095, 'n') + '\0' + U32(8) + U32(1),
       {std::string(4095, 'n')}},
      {"huge N", U32(0xFFFFFFFFu) + U32(21) + head.substr(8) + entry0, {"pak.dsc"}},
      {"huge D", U32(3) + U32(0xFFFFFFF0u) + head.substr(8) + entry0, {}},
      {"D up to the end",
       U32(3) + U32(static_cast<std::uint32_t>(head.size() - 8 + entry0.size())) + head.substr(8) + entry0,
       {}},
      {"4-byte file", U32(3), {}},
      {"header only", U32(3) + U32(21), {}},
  };
  for (const auto& c : cases) {
    TPakArchive pak(Pack("bad.pak", c.bytes).c_str(), 0);
    EXPECT_EQ(Names(pak), c.names) << c.what;
  }
  // Every truncation of a good pack reads as the entries that lie wholly inside it.
  for (std::size_t length = 0; length <= good.size(); ++length) {
    TPakArchive pak(Pack("cut.pak", good.substr(0, length)).c_str(), 0);
    // Works out where each entry ends. The directory starts at 29 and an entry takes 4 + name + 1
    // + 8 bytes, so the ends are 49, 67 and 89. A cut at 66 therefore gives one entry, a cut at 67
    // two.
    std::size_t whole = 0, end = 8 + 21;
    for (const auto& m : members) {
      end += 4 + m.name.size() + 1 + 8;
      if (end <= length) ++whole;
    }
    // Has to stop the test on a mismatch, because the loop below uses the archive's count to index
    // members.
    ASSERT_EQ(pak.Count(), static_cast<int>(whole)) << "length " << length;
    for (int i = 0; i < pak.Count(); ++i) EXPECT_EQ(pak.Entry(i)->name, members[i].name);
  }
}

TEST_F(PakArchiveTest, KeepOpenModeHoldsThePackBetweenOperations) {
  const std::string path = Pack("game.pak", PackBytes(members));
  // The 1 asks for the pack to be held open; with 0, as in the other tests, it is released after
  // each operation.
  TPakArchive pak(path.c_str(), 1);
  EXPECT_EQ(pak.Count(), 3);
  EXPECT_TRUE(plat::IsFileInUse(path.c_str()));
  EXPECT_EQ(ReadFileBytes(pak.Extract("back1.ogg", 1)), "music!");
  // This member lies at offset 8, before the one just read at 23, so the read cannot depend on
  // where the last one left the held file.
  EXPECT_EQ(ReadFileBytes(pak.Extract("pak.dsc", 1)), "record");
  EXPECT_TRUE(plat::IsFileInUse(path.c_str()));
  // The pack is released whichever argument Close is given, as the second pair of calls shows.
  pak.Close(0);
  EXPECT_FALSE(plat::IsFileInUse(path.c_str()));
  pak.Open(1);
  pak.Close(1);
  EXPECT_FALSE(plat::IsFileInUse(path.c_str()));
}

TEST_F(PakArchiveTest, WriterBuildsTheDocumentedLayout) {
  // A pack holding only a catalogue record of 28 bytes is 56 bytes long.
  const std::string record = U32(1) + U32(4) + "Easy" + U32(0) + U32(2) + U32(30) + U32(0);
  fs::create_directories(dir.file("src"));
  dir.write("src/pak.dsc", record);
  const std::string path = dir.file("levels2.pak");
  {
    TPakArchive pak(path.c_str(), 0);
    EXPECT_EQ(pak.AddFile(dir.file("src/pak.dsc").c_str()), 0);
  }
  // The record takes 4 + 4 + 4 + 16 = 28 bytes. With the 8-byte header and one directory entry of
  // 4 + 8 + 8 = 20 bytes the pack comes to 56.
  const std::string expected = U32(1) + U32(28) + record + U32(8) + "pak.dsc" + '\0' + U32(8) + U32(28);
  EXPECT_EQ(dir.read("levels2.pak"), expected);
  EXPECT_EQ(expected.size(), 56u);
}

TEST_F(PakArchiveTest, WriterRoundTripAddRemoveAndReread) {
  fs::create_directories(dir.file("src"));
  const std::vector<Member> files = {{"a.bmp", "AAAA"}, {"empty.wav", ""}, {"b.gl_", "BBBBBBBB"}, {"c.ogg", "CC"}};
  for (const auto& f : files) dir.write("src/" + f.name, f.bytes);
  const std::string path = dir.file("built.pak");
  {
    TPakArchive pak(path.c_str(), 0);
    for (int i = 0; i < static_cast<int>(files.size()); ++i)
      EXPECT_EQ(pak.AddFile(dir.file("src/" + files[i].name).c_str()), i);
    // The file system tells A.BMP from a.bmp, so this first fails because the file is missing.
    // Once it has been written, the next call fails because the archive compares names without
    // case.
    EXPECT_EQ(pak.AddFile(dir.file("src/A.BMP").c_str()), -1) << "no such file";
    dir.write("src/A.BMP", "other");
    EXPECT_EQ(pak.AddFile(dir.file("src/A.BMP").c_str()), -1) << "name taken, ignoring case";
    EXPECT_EQ(pak.AddFile(dir.file("src/missing").c_str()), -1);
    EXPECT_EQ(pak.Count(), 4);
  }
  EXPECT_EQ(dir.read("built.pak"), PackBytes(files));

  {
    TPakArchive pak(path.c_str(), 0);
    EXPECT_EQ(ReadFileBytes(pak.Extract("b.gl_", 1)), "BBBBBBBB");
    // Gives the index the member had, or -1 once the name is gone.
    EXPECT_EQ(pak.Remove("A.bmp"), 0);
    EXPECT_EQ(pak.Remove("a.bmp"), -1);
    // Removing a.bmp moved the others down, so b.gl_ is now at index 1. The indexes 7 and -1 after
    // it are out of range and change nothing.
    pak.RemoveAt(1);  // b.gl_, extracted: its copy goes too
    pak.RemoveAt(7);
    pak.RemoveAt(-1);
    EXPECT_EQ(Names(pak), (std::vector<std::string>{"empty.wav", "c.ogg"}));
    EXPECT_TRUE(TempFiles().empty());
  }
  // The remaining members close up without a gap: empty.wav and c.ogg both start at offset 8, as
  // the first has no bytes.
  EXPECT_EQ(dir.read("built.pak"), PackBytes({files[1], files[3]}));

  {
    TPakArchive pak(path.c_str(), 0);
    ASSERT_EQ(pak.Count(), 2);
    EXPECT_EQ(ReadFileBytes(pak.Extract("C.OGG", 1)), "CC");
    // The member name is the part after the last separator, a backslash too.
    dir.write("src/folder\\d.txt", "DD");
    // A backslash is an ordinary character in a file name here, so this is one file directly in
    // src, yet the member is named d.txt.
    EXPECT_EQ(pak.AddFile(dir.file("src/folder\\d.txt").c_str()), 2);
    EXPECT_EQ(Names(pak), (std::vector<std::string>{"empty.wav", "c.ogg", "d.txt"}));
    // Index 0 each time, because the members behind a removed one move down.
    pak.RemoveAt(0);
    pak.RemoveAt(0);
    pak.RemoveAt(0);
    EXPECT_EQ(pak.Count(), 0);
  }
  // Removing the last member leaves the file in place with an empty header.
  EXPECT_EQ(dir.read("built.pak"), std::string(8, '\0'));
}

TEST_F(PakArchiveTest, FailedWriteOfAMemberLeavesTheArchiveAsItWas) {
  fs::create_directories(dir.file("src"));
  dir.write("src/a", "AAAA");
  dir.write("src/b", "BBBB");
  TPakArchive pak(dir.file("p.pak").c_str(), 0);
  ASSERT_EQ(pak.AddFile(dir.file("src/a").c_str()), 0);
  // The write stops after 2 of the 4 bytes of b.
  plat::detail::SetWriteFileBudget(2);
  EXPECT_EQ(pak.AddFile(dir.file("src/b").c_str()), -1);
  plat::detail::SetWriteFileBudget(-1);
  EXPECT_EQ(pak.Count(), 1);
  // The size still counts only the first member, so the retry writes at offset 12 again, over
  // whatever the failed attempt left there.
  EXPECT_EQ(pak.DataSize(), 4u);
  EXPECT_EQ(pak.AddFile(dir.file("src/b").c_str()), 1);
  // The result matches a pack built in one go, with no trace of the failed write.
  EXPECT_EQ(dir.read("p.pak"), PackBytes({{"a", "AAAA"}, {"b", "BBBB"}}));
}

}  // namespace
