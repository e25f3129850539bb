// The picture tables: every picture that is not a control's, in fixed tables of surfaces beside fixed tables of
// file names, and the four sprite sheets and the work surface.
//
// The game's drawing (cells, blocks, hero, HUD, panels) reads these by index; the shell loads them at start-up,
// per screen and from the packs, refills them after a display loss and releases them, walking the data below:
// each entry's file name, its source colour key, when it is loaded and whether start-up requires it. A reader
// accepts a null entry: entries of screens not shown and pictures that could not be loaded are null.
#pragma once

#include <cstdint>

#include "display/shell_globals.h"
#include "game/play_state.h"
#include "platform/ddraw.h"
#include "platform/win_types.h"

constexpr std::int32_t kCellImageCount = 30;
constexpr std::int32_t kScreenImageCount = 50;
constexpr std::int32_t kPointsImageCount = 20;
constexpr std::int32_t kAddWeaponImageCount = 10;
constexpr std::int32_t kHelpPageCount = 8;
constexpr std::int32_t kGraphicsPackImageCount = 6;

// The sprite sheets (gDigitSheet, the fourth, is declared with the display services that draw it) and the shell's
// work surface: the level choice's frozen preview and screen, and the hero's dug ground piece is composed in it.
extern plat::LPDIRECTDRAWSURFACE7 gAllBmp;
extern plat::LPDIRECTDRAWSURFACE7 gHeroSheet;
extern plat::LPDIRECTDRAWSURFACE7 gExplosionSheet;
extern plat::LPDIRECTDRAWSURFACE7 gScratchSurface;

extern plat::LPDIRECTDRAWSURFACE7 gCellImages[kCellImageCount];
extern plat::LPDIRECTDRAWSURFACE7 gScreenImages[kScreenImageCount];
extern plat::LPDIRECTDRAWSURFACE7 gPointsImages[kPointsImageCount];
extern plat::LPDIRECTDRAWSURFACE7 gAddWeaponImages[kAddWeaponImageCount];  // by weapon-stock slot
extern plat::LPDIRECTDRAWSURFACE7 gHelpPages[kHelpPageCount];

// Source colour keys as GDI colours; kNoColourKey for an entry that no operation keys.
constexpr plat::COLORREF kKeyBlack = 0x000000;
constexpr plat::COLORREF kKeyGreen = 0x00FF00;
constexpr plat::COLORREF kKeyBlue = 0xFF0000;
constexpr plat::COLORREF kKeyCyan = 0xFFFF00;
constexpr plat::COLORREF kNoColourKey = plat::CLR_INVALID;

// When an entry is loaded.
enum class TPictureLoad : std::uint8_t {
  StartUp,       // by start-up, from the standard pack
  GraphicsPack,  // by start-up from each graphics pack in turn; refilled from the current graphics pack
  LevelPack,     // from the current level pack, at start-up and after each pack change
  Screen,        // when its screen is entered, released when it is left
  Never,
};

struct TPictureInfo {
  TPictureLoad load;
  std::int32_t screen;  // the TScreenId of a Screen entry, else -1
  plat::COLORREF key;
  bool required;  // start-up stops when it did not load
};

// Entries the game's drawing reads.
constexpr std::int32_t kCellImageGrass = 0;
constexpr std::int32_t kCellImageBackground = 21;      // "backgr.jpg", themes 0..2
constexpr std::int32_t kCellImageHeroShielded = 23;    // "h1_.bmp"
constexpr std::int32_t kCellImageEnemy1Alt = 24;       // "enemy1_.bmp"
constexpr std::int32_t kCellImageBackgroundAlt = 25;   // "backgr_.jpg", themes 3 and 4
constexpr std::int32_t kScreenImageWeaponColumn = 0;   // "pan1.bmp"
constexpr std::int32_t kScreenImageBottomBar = 1;      // "pan2.bmp"
constexpr std::int32_t kScreenImageDim = 19;           // "fone.bmp"
constexpr std::int32_t kScreenImageGoals = 20;         // "pan3.bmp"
constexpr std::int32_t kScreenImageMessage = 21;       // "message.bmp"
constexpr std::int32_t kScreenImagePreviewTiles = 22;  // "smallback20.bmp"
constexpr std::int32_t kScreenImagePreviewBack = 23;   // "backgrsmall.bmp"
constexpr std::int32_t kScreenImagePackPicture = 26;   // "pack1.bmp"
constexpr std::int32_t kScreenImageWeaponMarks = 35;   // "curr_weap.bmp"
constexpr std::int32_t kScreenImagePointer = 37;       // "pointer2.bmp"
constexpr std::int32_t kScreenImageEyes = 41;          // "eyes.bmp"
constexpr std::int32_t kScreenImageControls = 45;      // "controls.bmp"
constexpr std::int32_t kScreenImageHeroHit = 47;       // "h1__.bmp"
constexpr std::int32_t kKilledWeaponImage = 7;         // "10kill.bmp", the one weapon-pack picture keyed black

// The four sprite sheets, in the order start-up loads and checks them.
struct TSpriteSheet {
  plat::LPDIRECTDRAWSURFACE7* surface;
  const char* name;
  plat::COLORREF key;
  const char* fatalText;  // start-up's message when it did not load
};
inline constexpr TSpriteSheet gSpriteSheets[4] = {
    {&gAllBmp, "all.bmp", kKeyBlack, "DDLoadBitmap1 FAILED"},
    {&gHeroSheet, "h1.bmp", kKeyBlack, "DDLoadBitmap2 FAILED"},
    {&gExplosionSheet, "exp.bmp", kKeyBlack, "DDLoadBitmap Exp FAILED"},
    {&gDigitSheet, "font1_0_small.bmp", kKeyBlue, "DDLoadBitmap Font FAILED"},
};

// clang-format off
inline constexpr const char* gCellImageNames[kCellImageCount] = {
    "grass.bmp", "stone.bmp", "wall01.bmp", "gold.bmp", "1.bmp", "1.bmp", "enemy1.bmp", "bomb.bmp", "mine.bmp",
    "tmp.bmp", "heart.bmp", "enemy2.bmp", "tmp.bmp", "sh.bmp", "sh.bmp", "sh.bmp", "tnt.bmp", "sh.bmp",
    "enemy4.bmp", "grenade.bmp", "tmp.bmp", "backgr.jpg", "tmp.bmp", "h1_.bmp", "enemy1_.bmp", "backgr_.jpg",
    "tmp.bmp", "tmp.bmp", "tmp.bmp", "tmp.bmp",
};
// Entries 4 and 5 name "1.bmp", which is never read: both come from the graphics pack's "grass.bmp".
inline constexpr TPictureInfo gCellImageInfo[kCellImageCount] = {
    /*  0 */ {TPictureLoad::GraphicsPack, -1, kKeyGreen, false},
    /*  1 */ {TPictureLoad::GraphicsPack, -1, kKeyGreen, false},
    /*  2 */ {TPictureLoad::GraphicsPack, -1, kKeyGreen, false},
    /*  3 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /*  4 */ {TPictureLoad::GraphicsPack, -1, kKeyGreen, false},
    /*  5 */ {TPictureLoad::GraphicsPack, -1, kKeyGreen, false},
    /*  6 */ {TPictureLoad::StartUp, -1, kKeyGreen, false},
    /*  7 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /*  8 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /*  9 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 10 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 11 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 12 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 13 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 14 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 15 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 16 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 17 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 18 */ {TPictureLoad::StartUp, -1, kKeyGreen, false},
    /* 19 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 20 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 21 */ {TPictureLoad::GraphicsPack, -1, kKeyGreen, false},
    /* 22 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 23 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 24 */ {TPictureLoad::StartUp, -1, kKeyGreen, false},
    /* 25 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 26 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 27 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 28 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
    /* 29 */ {TPictureLoad::StartUp, -1, kKeyBlack, false},
};

// Entries 27 and 46 have no file.
inline constexpr const char* gScreenImageNames[kScreenImageCount] = {
    "pan1.bmp", "pan2.bmp", "leave.bmp", "gameover.bmp", "died.bmp", "gamesucc.bmp", "helpbgr.jpg", "tmp.bmp",
    "hallfame.jpg", "logo.jpg", "goname.bmp", "tmp.bmp", "tmp.bmp", "lstart0.bmp", "lstart1.bmp", "lstart2.bmp",
    "lstart3.bmp", "lstart4.bmp", "swscreen.bmp", "fone.bmp", "pan3.bmp", "message.bmp", "smallback20.bmp",
    "backgrsmall.bmp", "digits.bmp", "mainmenu01.jpg", "pack1.bmp", nullptr, "closed.bmp", "chback.bmp",
    "scroll1.jpg", "scroll2.jpg", "magnifier.bmp", "optback.jpg", "tmp.bmp", "curr_weap.bmp", "gribsign.bmp",
    "pointer2.bmp", "arrows0_.bmp", "exitbgr.jpg", "gobgr.jpg", "eyes.bmp", "difficulty.bmp", "gohf1.bmp",
    "gogood.jpg", "controls.bmp", nullptr, "h1__.bmp", "tmp.bmp", "tmp.bmp",
};
// "logo.jpg" (9) is released when the logo is left; "gobgr.jpg" (40) is the game-over screen's after a loss,
// "gogood.jpg" (44) after the good ending.
inline constexpr TPictureInfo gScreenImageInfo[kScreenImageCount] = {
    /*  0 */ {TPictureLoad::StartUp, -1, kKeyCyan, true},
    /*  1 */ {TPictureLoad::StartUp, -1, kKeyCyan, true},
    /*  2 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /*  3 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /*  4 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /*  5 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /*  6 */ {TPictureLoad::Screen, SCREEN_HELP, kKeyBlack, false},
    /*  7 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /*  8 */ {TPictureLoad::Screen, SCREEN_HALL_OF_FAME, kKeyBlack, false},
    /*  9 */ {TPictureLoad::StartUp, -1, kKeyBlack, true},
    /* 10 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 11 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 12 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 13 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 14 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 15 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 16 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 17 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 18 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 19 */ {TPictureLoad::StartUp, -1, kKeyGreen, true},
    /* 20 */ {TPictureLoad::StartUp, -1, kKeyCyan, true},
    /* 21 */ {TPictureLoad::StartUp, -1, kKeyGreen, true},
    /* 22 */ {TPictureLoad::GraphicsPack, -1, kKeyGreen, false},
    /* 23 */ {TPictureLoad::GraphicsPack, -1, kKeyGreen, false},
    /* 24 */ {TPictureLoad::Screen, SCREEN_LEVEL_CHOICE, kKeyBlack, false},
    /* 25 */ {TPictureLoad::Screen, SCREEN_MAIN_MENU, kKeyBlack, false},
    /* 26 */ {TPictureLoad::LevelPack, -1, kKeyBlack, true},
    /* 27 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 28 */ {TPictureLoad::Screen, SCREEN_LEVEL_CHOICE, kKeyGreen, false},
    /* 29 */ {TPictureLoad::Screen, SCREEN_LEVEL_CHOICE, kKeyGreen, false},
    /* 30 */ {TPictureLoad::Screen, SCREEN_LEVEL_CHOICE, kKeyBlack, false},
    /* 31 */ {TPictureLoad::Screen, SCREEN_LEVEL_CHOICE, kKeyBlack, false},
    /* 32 */ {TPictureLoad::Screen, SCREEN_LEVEL_CHOICE, kKeyBlack, false},
    /* 33 */ {TPictureLoad::Screen, SCREEN_OPTIONS, kKeyBlack, false},
    /* 34 */ {TPictureLoad::StartUp, -1, kKeyBlack, true},
    /* 35 */ {TPictureLoad::StartUp, -1, kKeyBlue, true},
    /* 36 */ {TPictureLoad::Screen, SCREEN_LEVEL_CHOICE, kKeyBlack, false},
    /* 37 */ {TPictureLoad::Screen, SCREEN_PLAY, kKeyGreen, false},
    /* 38 */ {TPictureLoad::Screen, SCREEN_OPTIONS, kKeyBlack, false},
    /* 39 */ {TPictureLoad::Screen, SCREEN_EXIT, kKeyBlack, false},
    /* 40 */ {TPictureLoad::Screen, SCREEN_GAME_OVER, kKeyGreen, false},
    /* 41 */ {TPictureLoad::StartUp, -1, kKeyGreen, true},
    /* 42 */ {TPictureLoad::Screen, SCREEN_LEVEL_CHOICE, kKeyCyan, false},
    /* 43 */ {TPictureLoad::Screen, SCREEN_GAME_OVER, kKeyGreen, false},
    /* 44 */ {TPictureLoad::Screen, SCREEN_GAME_OVER, kKeyGreen, false},
    /* 45 */ {TPictureLoad::StartUp, -1, kKeyGreen, true},
    /* 46 */ {TPictureLoad::Never, -1, kNoColourKey, false},
    /* 47 */ {TPictureLoad::StartUp, -1, kKeyBlack, true},
    /* 48 */ {TPictureLoad::StartUp, -1, kKeyBlack, true},
    /* 49 */ {TPictureLoad::StartUp, -1, kKeyBlack, true},
};

// Points pictures by mineral subtype; all loaded at start-up, required and keyed black.
inline constexpr const char* gPointsImageNames[kPointsImageCount] = {
    "points01.bmp", "points02.bmp", "points03.bmp", "points04.bmp", "points05.bmp", "points06.bmp", "tmp.bmp",
    "tmp.bmp", "tmp.bmp", "tmp.bmp", "tmp.bmp", "tmp.bmp", "tmp.bmp", "tmp.bmp", "tmp.bmp", "tmp.bmp", "tmp.bmp",
    "tmp.bmp", "tmp.bmp", "tmp.bmp",
};
// Weapon-pack pictures by stock slot; all loaded at start-up and required, keyed green but for kKilledWeaponImage.
inline constexpr const char* gAddWeaponImageNames[kAddWeaponImageCount] = {
    "tmp.bmp", "10mines.bmp", "tmp.bmp", "10shots.bmp", "10grenade.bmp", "tmp.bmp", "10tnt.bmp", "10kill.bmp",
    "tmp.bmp", "tmp.bmp",
};
// Loaded with the help screen, keyed black.
inline constexpr const char* gHelpPageNames[kHelpPageCount] = {
    "helpp1.jpg", "helpp2.jpg", "helpp3.jpg", "helpp4.jpg", "helpp5.jpg", "helpp6.jpg", "helpp7.jpg", "helpp8.jpg",
};
// clang-format on

constexpr const char* kPointsFatalText = "DDLoadBitmap exppoints FAILED";
constexpr const char* kAddWeaponFatalText = "DDLoadBitmap addweapon FAILED";

// The six names a graphics pack supplies, and the eight entries they fill (all keyed green), in the order
// start-up loads them from each graphics pack and the restore refills them.
inline constexpr const char* gGraphicsPackImageNames[kGraphicsPackImageCount] = {
    "grass.bmp", "smallback20.bmp", "backgr.jpg", "backgrsmall.bmp", "stone.bmp", "wall01.bmp",
};
struct TGraphicsPackEntry {
  bool screenTable;  // gScreenImages, else gCellImages
  std::int32_t entry;
  std::int32_t name;  // index in gGraphicsPackImageNames
};
inline constexpr TGraphicsPackEntry gGraphicsPackEntries[8] = {
    {false, 21, 2}, {false, 0, 0}, {false, 1, 4}, {false, 2, 5},
    {false, 4, 0},  {false, 5, 0}, {true, 22, 1}, {true, 23, 3},
};

// The in-game panel pictures, which nothing loads, released when a panel closes: index 13 releases entries 13 to
// 17, index 2, 3, 4, 5, 10 or 18 that entry; any other index nothing.
void ReleaseGamePanelImage(std::int32_t index);
// Every panel entry (2, 3, 4, 5, 10, 13 to 18); on entering the level choice.
void ReleaseGamePanelImages();
