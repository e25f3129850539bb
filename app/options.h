// TOptions: the player's options (sound-effects and music switches, game speed, the two volumes), read from
// "opt.dat" at start-up and written back at exit together with the chosen level and level pack, and the handlers
// of the options screen that change them, with its three indicator bars.
//
// The start-up reads the file; the close request writes it; the options screen's buttons call the handlers; the
// frame routine draws the bars through DrawOptionBars. User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class T3dControl;

struct TOptions {
  std::int32_t musicOn = 0;
  std::int32_t effectsOn = 0;
  std::int32_t gameSpeed = 0;      // the frame period is 40 - gameSpeed ms
  std::int32_t effectsVolume = 0;  // 0..100
  std::int32_t musicVolume = 0;    // 0..100, given to the music as musicVolume / 100

  // Reads "opt.dat": with the file, its fields (a field the file is too short for keeps its value) and then the
  // level pack it names becomes current with its level loaded; without it, the defaults, and the chosen level and
  // pack stay as they are.
  void Load();
  // Writes "opt.dat" (through a temporary file renamed into place); nothing is written when that fails.
  void Save() const;

  void SetDefaults();
  // The file's fields over the record and over gLevelIndex and gDifficulty, each kept into its range. Returns the
  // number of fields the bytes held (0..7).
  std::int32_t ReadFile(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> FileBytes() const;
};

extern TOptions gOptions;

constexpr std::int32_t kMinGameSpeed = 10, kMaxGameSpeed = 19;
constexpr std::int32_t kDefaultGameSpeed = 15;
constexpr std::int32_t kDefaultVolume = 70;
constexpr std::int32_t kEffectsVolumeStep = 8, kMusicVolumeStep = 11;

// The options screen's buttons (click callbacks; the switches read the toggle button's state, which the click has
// already flipped).
void OnSoundBtnClick(T3dControl* button);
void OnMusicBtnClick(T3dControl* button);
void OnGameSpeedMinusClick(T3dControl* button);
void OnGameSpeedPlusClick(T3dControl* button);
void OnSoundMinusClick(T3dControl* button);
void OnSoundPlusClick(T3dControl* button);
void OnMusicMinusClick(T3dControl* button);
void OnMusicPlusClick(T3dControl* button);

// The three indicator bars of the options screen, on the back buffer; also shows the cursor and ends the magnifier.
void DrawOptionBars();
