#include "app/options.h"

#include <algorithm>

#include "app/level_choice.h"
#include "app/shell_state.h"
#include "display/shell_globals.h"
#include "game/byte_reader.h"
#include "game/picture_tables.h"
#include "game/play_frame.h"
#include "game/level_view.h"
#include "game/play_state.h"
#include "game/saved_file.h"
#include "gui/control.h"
#include "sound/effect_table.h"
#include "sound/shell_sound_flags.h"
#include "sound/sound_effects.h"
#include "sound/sound_manager.h"

TOptions gOptions;

namespace {

constexpr const char* kOptionsFile = "opt.dat";
constexpr std::size_t kOptionsFileSize = 7 * 4;
constexpr const char* kMenuMusic = "back1.ogg";

// Bars of "arrows0_.bmp" (screen picture 38): frames of 82 x 69 stacked from the top.
constexpr std::int32_t kScreenImageOptionBars = 38;
constexpr std::int32_t kBarWidth = 82, kBarHeight = 69, kBarX = 611;

void DrawBar(std::int32_t frame, std::int32_t y) {
  plat::LPDIRECTDRAWSURFACE7 bars = gScreenImages[kScreenImageOptionBars];
  if (bars == nullptr || gBackBuffer == nullptr) return;
  // A frame outside the picture (a value no button reaches) is refused by the blit and draws nothing.
  const plat::RECT source{0, kBarHeight * frame, kBarWidth, kBarHeight * frame + kBarHeight};
  gBackBuffer->BltFast(kBarX, static_cast<plat::DWORD>(y), bars, &source, plat::DDBLTFAST_SRCCOLORKEY);
}

void ApplyMusicVolume() {
  if (gMusic != nullptr) gMusic->SetVolume(static_cast<float>(gOptions.musicVolume) / 100.0f);
}

}  // namespace

void TOptions::SetDefaults() {
  musicOn = 1;
  effectsOn = 1;
  gameSpeed = kDefaultGameSpeed;
  effectsVolume = kDefaultVolume;
  musicVolume = kDefaultVolume;
}

std::int32_t TOptions::ReadFile(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  // Values no button of the game makes are brought into the ranges the rest of the game relies on: a speed outside
  // 10..19 could stop the frames or overflow the frame period, a level or pack number outside the packs cannot be
  // shown or played.
  struct Field {
    std::int32_t* value;
    std::int32_t low, high;
  };
  const Field fields[] = {
      {&musicOn, 0, 1},
      {&effectsOn, 0, 1},
      {&gameSpeed, kMinGameSpeed, kMaxGameSpeed},
      {&effectsVolume, 0, 100},
      {&musicVolume, 0, 100},
      {&gLevelIndex, 0, kMaxLevelsPerPack - 1},
      {&gDifficulty, DIFFICULTY_HARD, DIFFICULTY_EASY},
  };
  std::int32_t read = 0;
  for (const Field& f : fields) {
    std::int32_t v = 0;
    if (!reader.ReadInt32(v)) break;
    // A switch is on when its stored value is not 0.
    *f.value = f.high == 1 ? (v != 0 ? 1 : 0) : std::clamp(v, f.low, f.high);
    ++read;
  }
  return read;
}

std::vector<std::uint8_t> TOptions::FileBytes() const {
  ByteWriter writer;
  for (std::int32_t v : {musicOn, effectsOn, gameSpeed, effectsVolume, musicVolume, gLevelIndex, gDifficulty})
    writer.WriteInt32(v);
  return writer.Take();
}

void TOptions::Load() {
  std::vector<std::uint8_t> bytes;
  // The options are read once, at start-up: the fields a short file does not reach keep the built-in values, not
  // the zeros the record starts with (a speed and volumes of 0 that no button makes).
  SetDefaults();
  if (!ReadSavedFile(kOptionsFile, kOptionsFileSize, bytes)) return;
  ReadFile(bytes);
  SelectPackByNumber();
}

void TOptions::Save() const { WriteSavedFile(kOptionsFile, FileBytes()); }

void OnSoundBtnClick(T3dControl* button) {
  if (button == nullptr) return;
  if (button->GetState() == 1) {
    gSoundEffects.Enable();
    gEffectsOn = 1;
    gOptions.effectsOn = 1;
  } else {
    gSoundEffects.Disable();
    gEffectsOn = 0;
    gOptions.effectsOn = 0;
  }
}

void OnMusicBtnClick(T3dControl* button) {
  if (button == nullptr) return;
  if (button->GetState() == 1) {
    if (gMusic != nullptr) DeleteSound(gMusic);
    gMusic = GetSound(kMenuMusic, SOUND_GROUP_MUSIC);
    gMusicOn = 1;
    gOptions.musicOn = 1;
    ApplyMusicVolume();
    if (gMusic != nullptr) gMusic->Play(1);
  } else {
    gMusicOn = 0;
    gOptions.musicOn = 0;
    if (gMusic != nullptr) gMusic->Stop();
  }
}

void OnGameSpeedMinusClick(T3dControl*) {
  if (gOptions.gameSpeed > kMinGameSpeed) --gOptions.gameSpeed;
  gFramePeriod = 40 - gOptions.gameSpeed;
  PlaySoundEffect(gSfxMenu01);
}

void OnGameSpeedPlusClick(T3dControl*) {
  if (gOptions.gameSpeed < kMaxGameSpeed) ++gOptions.gameSpeed;
  gFramePeriod = 40 - gOptions.gameSpeed;
  PlaySoundEffect(gSfxMenu01);
}

void OnSoundMinusClick(T3dControl*) {
  if (gOptions.effectsOn != 1) return;
  if (gOptions.effectsVolume > 35) gOptions.effectsVolume -= kEffectsVolumeStep;
  gSoundEffects.SetVolume(gOptions.effectsVolume);
  PlaySoundEffect(gSfxMenu01);
}

void OnSoundPlusClick(T3dControl*) {
  if (gOptions.effectsOn != 1) return;
  if (gOptions.effectsVolume < 93) gOptions.effectsVolume += kEffectsVolumeStep;
  gSoundEffects.SetVolume(gOptions.effectsVolume);
  PlaySoundEffect(gSfxMenu01);
}

void OnMusicMinusClick(T3dControl*) {
  if (gOptions.musicOn != 1) return;
  if (gOptions.musicVolume > 10) gOptions.musicVolume -= kMusicVolumeStep;
  ApplyMusicVolume();
  PlaySoundEffect(gSfxMenu01);
}

void OnMusicPlusClick(T3dControl*) {
  if (gOptions.musicOn != 1) return;
  if (gOptions.musicVolume < 90) gOptions.musicVolume += kMusicVolumeStep;
  ApplyMusicVolume();
  PlaySoundEffect(gSfxMenu01);
}

void DrawOptionBars() {
  gMagnifierOn = 0;
  gShowCursor = 1;
  DrawBar(gOptions.gameSpeed - kMinGameSpeed, 83);
  DrawBar((gOptions.effectsVolume - 27) / 8, 224);
  DrawBar(gOptions.musicVolume / 11, 364);
}
