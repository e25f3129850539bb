// The hall of fame on its twenty labels: names on "Label0".."Label9", score texts on "Label10".."Label19", the
// newest entry's pair in its own colour, labels that are missing skipped, and label texts that follow the record
// when another record is copied over it; list-box rows marked by the current record's first per-level values.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/play_state.h"
#include "game/progress.h"
#include "gui/label.h"
#include "tests/support/temp_dir.h"

// The shell's key pixel, which the labels link against; no display is made here, so the display globals keep
// their stand-ins.
plat::DWORD gKeyColorPixel = 0;

namespace {

constexpr plat::COLORREF kEntryColour = 0x3CAFD2;
constexpr plat::COLORREF kNewestColour = 0x1414E6;

class HallOfFameLabels : public testing::Test {
 protected:
  void SetUp() override {
    gDifficultyChooserPending = 0;
    for (int i = 0; i < 20; ++i) Build(i);
  }
  void TearDown() override { gRootControls.Clear(); }

  // As the shell builds them: length 20, text "1", font 0, colour 0x3CAFD2.
  void Build(int i) {
    names_[i] = "Label" + std::to_string(i);
    auto label = std::make_unique<T3dLabel>(nullptr, i < 10 ? 425 : 635, 115 + 36 * (i % 10), 20,
                                            names_[i].c_str(), "1", 0);
    label->SetColour1(kEntryColour);
    gRootControls.Add(label.get());
    labels_.push_back(std::move(label));
  }
  static T3dControl* Label(int i) { return gRootControls.FindByName(("Label" + std::to_string(i)).c_str()); }
  static void ExpectColours(int newest) {
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(Label(i)->GetColour1(), i % 10 == newest ? kNewestColour : kEntryColour) << i;
  }

  qbtest::TempDir dir;
  qbtest::ScopedCurrentDir inDir{dir.path()};
  std::array<std::string, 20> names_;  // the labels keep pointers to their names
  std::vector<std::unique_ptr<T3dLabel>> labels_;
  TProgress record;
};

TEST_F(HallOfFameLabels, LabelsShowTheRecordsNamesAndScoresWithTheNewestEntryMarked) {
  record.Load();  // the defaults, newest entry 0
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Label(i)->GetText(), record.entries[i].name) << i;
    EXPECT_EQ(Label(i + 10)->GetText(), record.scoreTexts[i]) << i;
  }
  EXPECT_STREQ(Label(0)->GetText(), "McGrib");
  EXPECT_STREQ(Label(9)->GetText(), "Grib in da House");
  EXPECT_STREQ(Label(10)->GetText(), "20000");
  EXPECT_STREQ(Label(19)->GetText(), "10");
  ExpectColours(0);

  // A new entry saves and loads the record again, which shows it at its rank in the newest colour.
  record.AddEntry(16000, "Newcomer");
  EXPECT_STREQ(Label(1)->GetText(), "Newcomer");
  EXPECT_STREQ(Label(11)->GetText(), "16000");
  EXPECT_STREQ(Label(2)->GetText(), "de Grib");
  ExpectColours(1);
}

TEST_F(HallOfFameLabels, NewestEntryOutsideTheTenMarksNoneAndMissingLabelsAreSkipped) {
  record.SetDefaults();
  for (std::int32_t newest : {-1, 10, 13}) {
    record.newestEntry = newest;
    record.ShowHallOfFame();
    ExpectColours(-1);
  }
  gRootControls.RemoveAt(gRootControls.IndexOf(Label(3)));
  gRootControls.RemoveAt(gRootControls.IndexOf(Label(14)));
  record.newestEntry = 3;
  record.ShowHallOfFame();
  EXPECT_EQ(Label(3), nullptr);
  EXPECT_EQ(Label(13)->GetColour1(), kNewestColour);
  EXPECT_EQ(labels_[3]->GetColour1(), kEntryColour);
}

TEST_F(HallOfFameLabels, LabelTextsFollowARecordCopiedOverTheShownOne) {
  record.SetDefaults();
  record.ShowHallOfFame();
  TProgress other = record;
  other.entries[0].SetName("Replaced");
  std::snprintf(other.scoreTexts[0], sizeof other.scoreTexts[0], "%d", 31337);
  record = other;
  EXPECT_STREQ(Label(0)->GetText(), "Replaced");
  EXPECT_STREQ(Label(10)->GetText(), "31337");
}

TEST(ListBoxRows, AreMarkedByTheCurrentRecordsFirstPerLevelValues) {
  EXPECT_EQ(gListBoxRowCounters.data(), gProgress.perLevelA);
  EXPECT_EQ(gListBoxRowCounters.size(), static_cast<std::size_t>(kLevelValueCount));
}

}  // namespace
