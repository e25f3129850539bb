#include <cstdio>

#include "game/progress.h"
#include "gui/control.h"

namespace {

// A list box marks its rows by the current record's first per-level values; the toolkit sits below the game and
// cannot name the record itself.
[[maybe_unused]] const bool kListBoxRowsFollowProgress = [] {
  gListBoxRowCounters = gProgress.perLevelA;
  return true;
}();

constexpr plat::COLORREF kEntryColour = 0x3CAFD2;
constexpr plat::COLORREF kNewestColour = 0x1414E6;

// "Label0" .. "Label19" in the root list; null when the shell has not built that label.
T3dControl* HallOfFameLabel(std::int32_t index) {
  char name[16];
  std::snprintf(name, sizeof name, "Label%d", static_cast<int>(index));
  return gRootControls.FindByName(name);
}

}  // namespace

void ShowHallOfFameLabels(TProgress& record) {
  for (std::int32_t i = 0; i < kHallOfFameSize; ++i) {
    // The labels keep these pointers: both buffers live inside the record.
    if (T3dControl* name = HallOfFameLabel(i)) name->SetText(record.entries[i].name);
    if (T3dControl* score = HallOfFameLabel(i + kHallOfFameSize)) score->SetText(record.scoreTexts[i]);
  }
  for (std::int32_t i = 0; i < 2 * kHallOfFameSize; ++i)
    if (T3dControl* label = HallOfFameLabel(i)) label->SetColour1(kEntryColour);
  if (record.newestEntry >= 0 && record.newestEntry < kHallOfFameSize) {
    for (std::int32_t i : {record.newestEntry, record.newestEntry + kHallOfFameSize})
      if (T3dControl* label = HallOfFameLabel(i)) label->SetColour1(kNewestColour);
  }
}
