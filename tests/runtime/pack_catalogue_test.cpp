/*
 * Tests how the pack files of the current folder become a catalogue and how the current archive is
 * switched between them. A test writes packs into its temporary folder, calls ScanPacks and checks
 * the globals the scan fills: the list of records, the chosen level and graphics indexes, the
 * graphics slots and the archives gStandardPak and gCurrentPak. The switches go by those indexes,
 * so a scan has to come before them. This state is global and outlives a test, which is why the
 * fixture empties it on both sides.
 */
#include "runtime/pack_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/runtime/pack_test_support.h"

namespace {

namespace fs = std::filesystem;
using packtest::PackBytes;
using packtest::Record;
using packtest::U32;

// The cast is unchecked; callers keep the index below gPackList.Count().
const TPackInfo* Info(int index) { return static_cast<const TPackInfo*>(gPackList.Get(index)); }

// Gives the file names in list order, which is the scan order until SortPacksByNumber rearranges
// the list.
std::vector<std::string> Catalogued() {
  std::vector<std::string> names;
  for (int i = 0; i < gPackList.Count(); ++i) names.push_back(Info(i)->fileName);
  return names;
}

// Runs in a folder of its own, with the catalogue emptied before and after.
class PackCatalogueTest : public packtest::PackTest {
 protected:
  // The base goes first because it makes the temporary folder and sets TMPDIR. ScanPacks takes no
  // path and looks in the current folder, so that is changed before a test can scan.
  void SetUp() override {
    PackTest::SetUp();
    here_ = std::make_unique<qbtest::ScopedCurrentDir>(dir.path());
    ClearPackCatalogue();
  }
  // Undoes SetUp in reverse: the catalogue is cleared while the test's folder is still current and
  // TMPDIR still set. The refill hook is a global too and would otherwise be called in a later
  // test.
  void TearDown() override {
    ClearPackCatalogue();
    gRefillGraphicsPackPictures = nullptr;
    here_.reset();
    PackTest::TearDown();
  }

  // A pack holding a catalogue record and one level file.
  void PackWithRecord(const std::string& name, const std::string& record) const {
    // The scan takes the record from the member named pak.dsc; a pack without one is not
    // catalogued.
    Pack(name, PackBytes({{"pak.dsc", record}, {"1.gl_", "level of " + name}}));
  }
  // The level count is derived from the number so that packs can be told apart: number 0 gives 30
  // levels, number 2 gives 28.
  void LevelPack(const std::string& name, int number) const {
    PackWithRecord(name, Record(PACK_LEVELS, "Levels", 0, number, 30 - number));
  }
  void GraphicsPack(const std::string& name, int set) const {
    PackWithRecord(name, Record(PACK_GRAPHICS, "Graphics set", set, 0, 0));
  }
  // Has no pak.dsc, so this pack is opened as the standard one without entering the catalogue.
  void StandardPack() const { Pack("standart.pak", PackBytes({{"all.bmp", "sprites"}, {"back1.ogg", "music"}})); }

 private:
  std::unique_ptr<qbtest::ScopedCurrentDir> here_;
};

TEST_F(PackCatalogueTest, FolderWithoutPacksEndsTheScan) {
  // A folder whose name ends in .pak must not count as a pack.
  fs::create_directory(dir.file("folder.pak"));
  dir.write("readme.txt", "no packs here");
  EXPECT_EQ(ScanPacks(), 0);
  EXPECT_EQ(gPackList.Count(), 0);
  EXPECT_EQ(gStandardPak, nullptr);
  EXPECT_EQ(gCurrentPak, nullptr);
}

TEST_F(PackCatalogueTest, StandardPackAloneGivesAnEmptyCatalogueAndTwoArchives) {
  StandardPack();
  EXPECT_EQ(ScanPacks(), 1);
  EXPECT_EQ(gPackList.Count(), 0);
  ASSERT_NE(gStandardPak, nullptr);
  ASSERT_NE(gCurrentPak, nullptr);
  // Two separate archives on one file: gCurrentPak can be replaced by a switch while gStandardPak
  // stays.
  EXPECT_NE(gStandardPak.get(), gCurrentPak.get());
  EXPECT_EQ(gStandardPak->Path(), "standart.pak");
  EXPECT_EQ(gCurrentPak->Path(), "standart.pak");
  EXPECT_EQ(gCurrentPak->Count(), 2);
  EXPECT_EQ(gCurrentPakPath, "standart.pak");
  EXPECT_EQ(gCurrentPakKind, PACK_STANDARD);

  // With no record at the chosen index the switches and the copy leave everything as it is.
  gPackLevelCount = 12;
  // Neither this number nor the level count above occurs in a record here, so a copy made by
  // mistake would show.
  gLevelPackNumber = 3;
  TPakArchive* before = gCurrentPak.get();
  SwitchToLevelPack();
  SwitchToGraphicsPack();
  CopyLevelPackInfo();
  EXPECT_EQ(gCurrentPak.get(), before);
  EXPECT_EQ(gCurrentPakKind, PACK_STANDARD);
  EXPECT_EQ(gCurrentPakPath, "standart.pak");
  EXPECT_EQ(gPackLevelCount, 12);
  EXPECT_EQ(gLevelPackNumber, 3);
}

// The packs are written out of order and with mixed case. Ignoring case puts Levels0.PAK between
// graph0.pak and levels1.pak, where plain byte order would put its capital L first. The pack
// without a record and the file that is no pack are passed over without ending the scan.
TEST_F(PackCatalogueTest, ShippedLayoutIsCataloguedInScanOrder) {
  StandardPack();
  GraphicsPack("graph0.pak", 0);
  LevelPack("levels2.pak", 2);
  LevelPack("Levels0.PAK", 0);
  LevelPack("levels1.pak", 1);
  Pack("extra.pak", PackBytes({{"other.bmp", "no record"}}));
  Pack("junk.pak", "not a pack at all");

  EXPECT_EQ(ScanPacks(), 1);
  EXPECT_EQ(Catalogued(), (std::vector<std::string>{"graph0.pak", "Levels0.PAK", "levels1.pak", "levels2.pak"}));
  EXPECT_EQ(gLevelPackCount, 3);
  // An index into the whole catalogue, not a count among level packs: the level pack numbered 0
  // stands behind graph0.pak.
  EXPECT_EQ(gLevelPackIndex, 1);
  EXPECT_EQ(gGraphicsPackIndex, 0);
  EXPECT_EQ(gGraphicsPackCount, 1);
  EXPECT_EQ(gGraphicsPacks[0].graphicsSet, 0);
  EXPECT_EQ(gGraphicsPacks[0].packIndex, 0);
  const TPackInfo* hard = Info(1);
  EXPECT_EQ(hard->kind, PACK_LEVELS);
  EXPECT_EQ(hard->packNumber, 0);
  EXPECT_EQ(hard->levelCount, 30);
  EXPECT_EQ(Info(3)->packNumber, 2);
  EXPECT_EQ(Info(3)->levelCount, 28);
  // The copies of the records are gone with the scan's archives.
  EXPECT_TRUE(TempFiles().empty());

  // Copies from the record at gLevelPackIndex, here Levels0.PAK with number 0 and 30 levels.
  CopyLevelPackInfo();
  EXPECT_EQ(gPackLevelCount, 30);
  EXPECT_EQ(gLevelPackNumber, 0);
}

TEST_F(PackCatalogueTest, RecordFieldsFollowTheDescriptionWhateverItsLength) {
  struct Case {
    const char* what;
    std::string record;
    bool catalogued;
    std::int32_t graphicsSet, packNumber, levelCount;
  };
  // Four different values for graphicsSet, packNumber, levelCount and reserved, so a field read
  // from the wrong place shows up.
  const std::string tail = U32(4) + U32(5) + U32(6) + U32(7);
  const std::string full = U32(1) + U32(6) + "Normal" + tail;
  // The tail is 16 bytes long. A description length of 17 runs past the end, and 16 swallows the
  // tail and leaves no fields, so both are refused. 0xFFFFFFF0 is -16 when read as signed and acts
  // like 0: the fields follow at once.
  std::vector<Case> cases = {
      {"n = 0", U32(1) + U32(0) + tail, true, 4, 5, 6},
      {"negative n reads on right after n", U32(1) + U32(0xFFFFFFF0u) + tail, true, 4, 5, 6},
      {"n of 6", full, true, 4, 5, 6},
      {"bytes after the record are ignored", full + "trailing", true, 4, 5, 6},
      {"huge n", U32(1) + U32(0x7FFFFFFFu) + tail, false, 0, 0, 0},
      {"n one past the end", U32(1) + U32(17) + tail, false, 0, 0, 0},
      {"n up to the end leaves no fields", U32(1) + U32(16) + tail, false, 0, 0, 0},
  };
  // Every record that ends before its last field is refused.
  for (std::size_t length = 0; length < full.size(); ++length)
    cases.push_back({"truncated", full.substr(0, length), false, 0, 0, 0});
  for (const auto& c : cases) {
    ClearPackCatalogue();
    fs::remove(dir.file("p.pak"));
    PackWithRecord("p.pak", c.record);
    // The scan gives 1 even when the record is refused, because a pack was found; only the
    // catalogue's count tells the cases apart.
    ASSERT_EQ(ScanPacks(), 1);
    ASSERT_EQ(gPackList.Count(), c.catalogued ? 1 : 0) << c.what << " (" << c.record.size() << " bytes)";
    EXPECT_EQ(gLevelPackCount, c.catalogued ? 1 : 0) << c.what;
    if (!c.catalogued) continue;
    EXPECT_EQ(Info(0)->graphicsSet, c.graphicsSet) << c.what;
    EXPECT_EQ(Info(0)->packNumber, c.packNumber) << c.what;
    EXPECT_EQ(Info(0)->levelCount, c.levelCount) << c.what;
    EXPECT_EQ(Info(0)->reserved, 7) << c.what;
  }
}

TEST_F(PackCatalogueTest, ARefusedRecordChoosesNothing) {
  LevelPack("a.pak", 1);
  // With an empty description a record has 24 bytes, so 20 leave out just the last field. Number 0
  // would have made this pack the initial level choice if the record had been taken.
  PackWithRecord("b.pak", Record(PACK_LEVELS, "", 0, 0, 30).substr(0, 20));  // number 0, cut before reserved
  PackWithRecord("c.pak", Record(PACK_GRAPHICS, "", 0, 0, 0).substr(0, 12));
  GraphicsPack("d.pak", 3);
  ASSERT_EQ(ScanPacks(), 1);
  EXPECT_EQ(Catalogued(), (std::vector<std::string>{"a.pak", "d.pak"}));
  EXPECT_EQ(gLevelPackCount, 1);
  EXPECT_EQ(gLevelPackIndex, 0);
  // Still the starting value: d.pak has set 3, not 0, so it is counted without being chosen.
  EXPECT_EQ(gGraphicsPackIndex, 0);
  EXPECT_EQ(gGraphicsPackCount, 1);
  // Refused packs take no place: d.pak is the fourth file but the second record, so its index is
  // 1.
  EXPECT_EQ(gGraphicsPacks[0].packIndex, 1);
}

// Level packs numbered 0 stand at indexes 0 and 3, graphics packs with set 0 at 1 and 4, and the
// later of each pair is chosen. The record of kind 7 is listed but adds to neither count.
TEST_F(PackCatalogueTest, LaterPackWinsTheInitialChoiceAndOtherKindsAreNeverChosen) {
  LevelPack("a.pak", 0);
  GraphicsPack("b.pak", 0);
  PackWithRecord("c.pak", Record(7, "odd kind", 0, 0, 5));
  LevelPack("d.pak", 0);
  GraphicsPack("e.pak", 0);
  ASSERT_EQ(ScanPacks(), 1);
  EXPECT_EQ(gPackList.Count(), 5);
  EXPECT_EQ(gLevelPackIndex, 3);
  EXPECT_EQ(gGraphicsPackIndex, 4);
  EXPECT_EQ(gLevelPackCount, 2);
  EXPECT_EQ(gGraphicsPackCount, 2);
}

TEST_F(PackCatalogueTest, WithoutALevelPackNumberedZeroRecordZeroIsUsedWhateverItsKind) {
  GraphicsPack("a.pak", 1);
  LevelPack("b.pak", 2);
  StandardPack();
  ASSERT_EQ(ScanPacks(), 1);
  // No level pack has number 0, so the index keeps its starting value, which here points at a
  // graphics pack. The switch goes by the index alone and still reports PACK_LEVELS.
  EXPECT_EQ(gLevelPackIndex, 0);
  SwitchToLevelPack();
  EXPECT_EQ(gCurrentPakKind, PACK_LEVELS);
  EXPECT_EQ(gCurrentPakPath, "a.pak");
  EXPECT_EQ(gCurrentPak->Path(), "a.pak");
}

// The sets run 1 to 7 and then 0, since 8 % 8 is 0. The seven slots are full when g8.pak arrives,
// but the choice of set 0 is an index into the catalogue and needs no slot.
TEST_F(PackCatalogueTest, EighthGraphicsPackIsCataloguedWithoutASlot) {
  // Built with append: gcc 12 at -O3 warns falsely (-Wrestrict) on a literal + std::string here.
  for (int set = 1; set <= 8; ++set) GraphicsPack(std::string("g").append(std::to_string(set)).append(".pak"), set % 8);
  ASSERT_EQ(ScanPacks(), 1);
  EXPECT_EQ(gPackList.Count(), 8);
  EXPECT_EQ(gGraphicsPackCount, kGraphicsPackSlots);
  for (int i = 0; i < kGraphicsPackSlots; ++i) {
    EXPECT_EQ(gGraphicsPacks[i].graphicsSet, i + 1);
    EXPECT_EQ(gGraphicsPacks[i].packIndex, i);
  }
  EXPECT_EQ(gGraphicsPackIndex, 7) << "set 0 is the eighth pack, still chosen";
  SwitchToGraphicsPack();
  EXPECT_EQ(gCurrentPakPath, "g8.pak");
}

// The standard pack's name does not keep it out: a valid pak.dsc is enough to be listed.
TEST_F(PackCatalogueTest, StandardPackWithARecordJoinsTheCatalogue) {
  Pack("standart.pak", PackBytes({{"pak.dsc", Record(PACK_LEVELS, "", 0, 0, 3)}, {"all.bmp", "sprites"}}));
  ASSERT_EQ(ScanPacks(), 1);
  EXPECT_EQ(Catalogued(), std::vector<std::string>{"standart.pak"});
}

TEST_F(PackCatalogueTest, SwitchesReplaceTheCurrentArchiveAndDeleteItsFreeCopies) {
  StandardPack();
  GraphicsPack("graph0.pak", 0);
  LevelPack("levels0.pak", 0);
  ASSERT_EQ(ScanPacks(), 1);

  SwitchToLevelPack();
  EXPECT_EQ(gCurrentPakKind, PACK_LEVELS);
  EXPECT_EQ(gCurrentPakPath, "levels0.pak");
  // Kept as a string of its own, because the next switch replaces the archive that handed out the
  // path.
  const std::string level = gCurrentPak->Extract("1.gl_", 1);
  const std::string record = gCurrentPak->Extract("pak.dsc", 1);
  // The open file marks this copy as in use, so the outgoing archive has to leave it on disk.
  std::FILE* held = plat::OpenCFile(level.c_str(), "rb");
  ASSERT_NE(held, nullptr);
  // The level switch always makes a new archive: the free copy goes, the held one stays on disk.
  SwitchToLevelPack();
  EXPECT_FALSE(fs::exists(record));
  EXPECT_TRUE(fs::exists(level));
  const std::string fresh = gCurrentPak->Extract("1.gl_", 1);
  // The new archive knows nothing of the earlier copy, and that file still holds its name, so a
  // different one is made.
  EXPECT_NE(fresh, level);
  plat::CloseCFile(held);

  SwitchToGraphicsPack();
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(gCurrentPakKind, PACK_GRAPHICS);
  EXPECT_EQ(gCurrentPakPath, "graph0.pak");
  const std::string tile = gCurrentPak->Extract("pak.dsc", 1);
  SwitchToGraphicsPack();  // already current: nothing happens
  EXPECT_TRUE(fs::exists(tile));

  SwitchToStandardPack();
  EXPECT_FALSE(fs::exists(tile));
  EXPECT_EQ(gCurrentPakKind, PACK_STANDARD);
  // After this switch the path is empty, whereas after a scan it is "standart.pak"; the archive
  // itself reports the same file in both cases.
  EXPECT_EQ(gCurrentPakPath, "");
  EXPECT_EQ(gCurrentPak->Path(), "standart.pak");
  EXPECT_NE(gCurrentPak.get(), gStandardPak.get());
  const std::string sprites = gCurrentPak->Extract("all.bmp", 1);
  SwitchToStandardPack();
  // The standard pack was already current, so its archive and the copies it made stay.
  EXPECT_TRUE(fs::exists(sprites));
  EXPECT_EQ(gStandardPak->Extract("back1.ogg", 1) != nullptr, true);
}

TEST_F(PackCatalogueTest, ReloadOfGraphicsPicturesRunsTheShellsRefillOnTheGraphicsPack) {
  StandardPack();
  GraphicsPack("graph0.pak", 0);
  ASSERT_EQ(ScanPacks(), 1);
  ReloadGraphicsPackImages();  // no refill set: only the switch
  EXPECT_EQ(gCurrentPakKind, PACK_GRAPHICS);
  SwitchToStandardPack();

  // A lambda without captures can use these only because they are static. Static values outlast
  // one run of the test, hence the reset below.
  static int refills;
  static std::int32_t kindSeen;
  refills = 0;
  gRefillGraphicsPackPictures = [] {
    ++refills;
    // Records the kind at the moment of the call, which proves that the switch comes before the
    // refill.
    kindSeen = gCurrentPakKind;
  };
  ReloadGraphicsPackImages();
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(kindSeen, PACK_GRAPHICS);
  // The count stays at 1, so this call does not run the refill.
  OnGraphicsPackChanged();
  EXPECT_EQ(refills, 1);
}

TEST_F(PackCatalogueTest, SortByNumberIsStableAndAscending) {
  LevelPack("a.pak", 2);
  LevelPack("b.pak", 0);
  LevelPack("c.pak", 1);
  LevelPack("d.pak", 0);
  ASSERT_EQ(ScanPacks(), 1);
  EXPECT_EQ(SortPacksByNumber(), 3);
  // The numbers were 2, 0, 1, 0 in scan order. Both zeros come first, b.pak still before d.pak,
  // then 1 and 2.
  EXPECT_EQ(Catalogued(), (std::vector<std::string>{"b.pak", "d.pak", "c.pak", "a.pak"}));

  ClearPackCatalogue();
  EXPECT_EQ(SortPacksByNumber(), 0);
  fs::remove(dir.file("a.pak"));
  fs::remove(dir.file("b.pak"));
  fs::remove(dir.file("c.pak"));
  ASSERT_EQ(ScanPacks(), 1);
  // Only d.pak is left. The result is not simply the number of records: four gave 3, none gave 0,
  // and one gives 1.
  EXPECT_EQ(SortPacksByNumber(), 1);
}

}  // namespace
