// The pack catalogue and the current archive.
//
// At start-up ScanPacks catalogues every pack of the current folder that carries a "pak.dsc" record into gPackList,
// picks the initial level pack (number 0) and graphics pack (set 0) and opens the standard pack "standart.pak"
// twice: gStandardPak for the whole run, and gCurrentPak, which the shell and the level loader then move between
// the standard pack, the chosen level pack and the chosen graphics pack with the three switches.
//
// Lookup order (each caller does it itself, always asking for unique temporary names): pictures and music in
// gCurrentPak, then gStandardPak, then as a plain file; level files in gCurrentPak (the chosen level pack), then as
// a plain file; sound-effect samples in gStandardPak, then as a plain file.
//
// Both archives are null until ScanPacks has found a pack. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/pak_archive.h"
#include "runtime/ptr_array.h"

constexpr std::int32_t PACK_STANDARD = 0;
constexpr std::int32_t PACK_LEVELS = 1;
constexpr std::int32_t PACK_GRAPHICS = 2;

// One catalogue record, from a pack's "pak.dsc". A record of any kind but 1 and 2 is catalogued and never chosen.
// The description text of the record is skipped: nothing reads it.
struct TPackInfo {
  std::string fileName;  // as the directory scan reported it, no folder
  std::int32_t kind = 0;
  std::int32_t packNumber = 0;   // a level pack's number: also the difficulty and its slot in "li.dat"
  std::int32_t graphicsSet = 0;  // the set a graphics pack supplies, or the set a level pack's levels use
  std::int32_t reserved = 0;
  std::int32_t levelCount = 0;  // how many levels a level pack holds
};

struct TGraphicsPackSlot {
  std::int32_t graphicsSet = 0;
  std::int32_t packIndex = 0;  // in gPackList
};

constexpr std::int32_t kGraphicsPackSlots = 7;

extern TPtrArray gPackList;  // of TPackInfo, owned, in the order the scan found the packs
extern std::int32_t gLevelPackCount;
extern std::int32_t gLevelPackIndex;     // in gPackList
extern std::int32_t gGraphicsPackIndex;  // in gPackList
// The first seven graphics packs in catalogue order; later ones are catalogued but get no slot.
extern TGraphicsPackSlot gGraphicsPacks[kGraphicsPackSlots];
extern std::int32_t gGraphicsPackCount;
extern const char* gStandardPakPath;  // "standart.pak"
extern std::unique_ptr<TPakArchive> gStandardPak;
extern std::unique_ptr<TPakArchive> gCurrentPak;  // always an archive object of its own, never gStandardPak
// The pack gCurrentPak was made for; empty after the standard switch.
extern std::string gCurrentPakPath;
extern std::int32_t gCurrentPakKind;   // PACK_STANDARD, PACK_LEVELS or PACK_GRAPHICS
extern std::int32_t gPackLevelCount;   // the current level pack's levelCount (CopyLevelPackInfo)
extern std::int32_t gLevelPackNumber;  // the current level pack's packNumber (CopyLevelPackInfo)

// Catalogues the packs of the current folder and opens the standard pack. 0 when the folder holds no "*.pak" (then
// neither archive exists), else 1.
std::int32_t ScanPacks();

// Each switch that acts deletes the temporary copies of gCurrentPak (those in use stay on disk) and makes a new
// archive on the chosen pack. The standard and graphics switches act only when that kind is not already current;
// the level switch always does. With no record at the chosen index, a switch does nothing.
void SwitchToStandardPack();
void SwitchToLevelPack();
void SwitchToGraphicsPack();

// gPackLevelCount and gLevelPackNumber from the record at gLevelPackIndex (left as they are when there is none).
void CopyLevelPackInfo();
// Notification after the current graphics pack changes; it has no effect (a new set shows only after pictures are
// loaded again).
void OnGraphicsPackChanged();

// The shell's refill of the pictures that come from a graphics pack (cell pictures 0, 1, 2, 4, 5 and screen
// pictures 22, 23) into their existing surfaces. The shell sets it; null means there is nothing to refill.
using GraphicsPackPictureRefill = void (*)();
extern GraphicsPackPictureRefill gRefillGraphicsPackPictures;
// SwitchToGraphicsPack, then gRefillGraphicsPackPictures.
void ReloadGraphicsPackImages();

// Sorts gPackList by packNumber, ascending and stable; returns count - 1, or the count when below two.
std::int32_t SortPacksByNumber();

// Drops the records and both archives and resets the catalogue's globals (tests; the game keeps them for the whole
// run).
void ClearPackCatalogue();
