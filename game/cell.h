// The cells of a level grid: each TCell is at once a grid position and the object in it (grass, stone, enemy ..).
//
// The level (level.h) owns the grid; the physics, the enemies, the blasts and the hero change it only through the
// operations here and the move protocol (TLevel::MoveObject: copy the record into the neighbour, clear the old
// cell, start the slide). Each operation reports its change to the level that holds the cell, which keeps a record
// of where its passes have work and of what its goals count. The drawing reads the cells and calls the two
// animation steps that change world state (a sleeper hatching, an explosion running out). Nothing here draws.
#pragma once

#include <array>
#include <cstdint>

namespace plat {
struct IDirectDrawSurface7;
}

// Kind numbers are the numbers stored in level files. 17 and 21 are not used.
enum TCellKind : std::int32_t {
  CELL_GRASS = 0,
  CELL_STONE = 1,
  CELL_WALL = 2,
  CELL_GOLD = 3,
  CELL_EMPTY = 4,
  CELL_FALLING_BLOCK = 5,
  CELL_ENEMY1 = 6,
  CELL_BOMB = 7,
  CELL_MINE = 8,
  CELL_PROJECTILE = 9,
  CELL_HEART = 10,
  CELL_ENEMY2 = 11,
  CELL_SLEEPER = 12,
  CELL_MINERAL = 13,
  CELL_SHOT = 14,
  CELL_WEAPON_PACK = 15,
  CELL_TNT = 16,
  CELL_ENEMY4 = 18,
  CELL_GRENADE = 19,
  CELL_TIMED_CHARGE = 20,
  CELL_TRIGGER = 22,
};

// Directions, everywhere in the game.
enum TDirection : std::int32_t { DIR_LEFT = 0, DIR_UP = 1, DIR_RIGHT = 2, DIR_DOWN = 3 };

// The flags a cell of a kind gets when a level is initialised or the kind is placed.
struct TKindFlags {
  std::int32_t falls, rolls, solid, destructible, enemy;
};

// True for the kinds listed in the kind table (every kind number 0..22 except 17 and 21).
bool IsListedKind(std::int32_t kind);
// The table's flags; a kind that is not listed gets those of a new cell (destructible only).
TKindFlags KindFlags(std::int32_t kind);
// A caught cell of an explosive kind passes a blast on to its eight neighbours.
constexpr bool IsExplosiveKind(std::int32_t kind) {
  constexpr std::uint32_t kExplosive = 1u << CELL_ENEMY1 | 1u << CELL_BOMB | 1u << CELL_MINE | 1u << CELL_PROJECTILE |
                                       1u << CELL_ENEMY2 | 1u << CELL_SLEEPER | 1u << CELL_TNT | 1u << CELL_ENEMY4 |
                                       1u << CELL_GRENADE | 1u << CELL_TIMED_CHARGE;
  return kind >= 0 && kind < 32 && ((kExplosive >> kind) & 1u) != 0;
}
// Enemy kinds are counted as enemies when a level starts: 6, 11, 12 and 18.
bool IsEnemyKind(std::int32_t kind);
// Kinds whose level-file record carries a parameter: stone, wall, mineral, weapon pack, trigger.
bool KindHasParam(std::int32_t kind);

// Kinds the physics moves or fires by rules of their own besides falling and rolling: projectile, shot, grenade,
// timed charge.
constexpr std::uint32_t kOwnPhysicsKinds =
    1u << CELL_PROJECTILE | 1u << CELL_SHOT | 1u << CELL_GRENADE | 1u << CELL_TIMED_CHARGE;
constexpr bool HasOwnPhysics(std::int32_t kind) {
  return kind >= 0 && kind < 32 && ((kOwnPhysicsKinds >> kind) & 1u) != 0;
}

// Animation tables (frame counts and periods in ms), by kind or by subtype.
constexpr std::int32_t kKindCount = 23;
extern const std::array<std::int32_t, kKindCount> ANIM_FRAMES;
extern const std::array<std::int32_t, kKindCount> ANIM_PERIODS;
constexpr std::int32_t kMineralSubtypes = 9;  // subtypes 0..8
constexpr std::int32_t kPackSubtypes = 8;     // weapon-stock slots 0..7
extern const std::array<std::int32_t, kMineralSubtypes> MINERAL_ANIM_FRAMES;
extern const std::array<std::int32_t, kMineralSubtypes> MINERAL_ANIM_PERIODS;
extern const std::array<std::int32_t, kPackSubtypes> PACK_ANIM_FRAMES;
extern const std::array<std::int32_t, kPackSubtypes> PACK_ANIM_PERIODS;
// One entry: every trigger mode animates with it.
extern const std::array<std::int32_t, 1> TRIGGER_ANIM_FRAMES;
constexpr std::int32_t SLEEPER_FRAMES = 11;
constexpr std::int32_t HATCH_FRAMES = 12;
constexpr std::int32_t HATCHED_FRAMES = 11;
// Frames of the explosion sheet; frame 0 shows nothing.
constexpr std::int32_t kExplosionLastFrame = 12;

// One grid position and its object. Every field is a signed 32-bit integer; times are values of gNow.
//
// The memory order is ours (nothing stores the record as raw bytes): the kind and the flags that every pass over
// the grid rejects a cell by come first, then what the neighbour tests and the slide read, so that a pass over a
// resting grid mostly touches one cache line of each record.
struct TCell {
  std::int32_t kind = 0;                  // TCellKind
  std::int32_t falls = 0, rolls = 0;
  std::int32_t arrived = 0;               // a move has ended and the physics has not yet found it at rest
  std::int32_t moving = 0;                // sliding into this cell
  std::int32_t enemy = 0, solid = 0;
  std::int32_t dir = 0;                   // direction of the current or last move; heading of movers
  std::int32_t param = 0;                 // level-file parameter or subtype
  std::int32_t offsetX = 0, offsetY = 0;  // sprite offset while sliding in
  std::int32_t prevDir = 0;               // direction of the move that ended last
  std::int32_t destructible = 1;
  std::int32_t blast = 0;                 // caught by a blast; stays 1 while its explosion runs
  std::int32_t explosionFrame = 0;        // 0..12; stays 12 after the animation
  std::int32_t frame = 0;                 // sprite column
  std::int32_t rollPhase = 0;             // toggled on every step of a rolling stone or grenade
  std::int32_t flicker = 0;               // shot tail toggle
  std::int32_t fuseStart = 0;             // when a timed charge was placed
  std::int32_t col = 0, row = 0;          // grid coordinates of the object
  std::int32_t viewCol = 0, viewRow = 0;  // the same relative to the view origin
  std::int32_t facing = 0;                // last horizontal direction of an enemy move
  std::int32_t animStep = 0;              // enemy animation column; steps of a waking sleeper
  std::int32_t variant = 0;               // wall decoration 1..7, mineral row 0 or 1
  std::int32_t enemyAnimTime = 0, animTime = 0, glintTime = 0;
  std::int32_t explosionTime = 0;
  std::int32_t explosionRunning = 0;
  std::int32_t explosionStyle = 0;        // row of the explosion sheet
  std::int32_t longCycle = 0;             // enemy1 alternates 8- and 16-step cycles
  std::int32_t wake = 0;                  // sleeper: 0 asleep, 1 waking, 2 hatching, 3 hatched

  // Blasts act on gLevel at the given index, whatever cell they are called on (see TLevel).
  void Explode(std::int32_t index);
  void ExplodePair(std::int32_t first, std::int32_t second, std::int32_t style);
  void ExplodeOne(std::int32_t index);

  // Turns the cell into a freshly placed bomb, mine, projectile, shot, TNT, grenade or timed charge; any other
  // kind is ignored. The previous content is overwritten: callers choose an empty cell.
  void Place(std::int32_t newKind, std::int32_t direction);
  // Mode 0 empties the cell, mode 1 resets its state and keeps the kind; other modes do nothing.
  void Clear(std::int32_t mode);
  // The cell has just received a copied object that slides in from its neighbour opposite to direction.
  void StartMove(std::int32_t direction);
  // One frame of the slide; nothing unless moving.
  void StepMove();

  // The world side of the sleeper's drawing: waking shakes it (not while paused), hatching runs also while
  // paused and ends with the cell turned into an enemy1 of look 4. Called by the cell drawing before the blit.
  void AdvanceSleeper(bool paused);
  // Whether the cell shows an explosion frame now (the drawing shows explosionFrame, 0 shows nothing).
  bool ExplosionShown(bool heroDead) const;
  // The drawing calls this after showing the frame: one step per more than 40 ms of unpaused play; after the
  // last frame the cell is emptied and the blast ends.
  void AdvanceExplosion(bool paused, bool heroDead);

  // Drawing (cell_draw.cpp): at its place in the play view or the preview, then its explosion; into the
  // magnifier around grid cell (column, row); and the sprite of a kind with the part (left, top)-(right, bottom)
  // of the cell at (x, y), after the kind's animation step.
  void DrawInView(plat::IDirectDrawSurface7* target);
  void DrawInWindow(plat::IDirectDrawSurface7* target, std::int32_t column, std::int32_t row);
  void Draw(std::int32_t x, std::int32_t y, std::int32_t kind, std::int32_t left, std::int32_t top,
            std::int32_t right, std::int32_t bottom, plat::IDirectDrawSurface7* target);

 private:
  friend class TLevel;
  // Clear and StartMove without the report to the level, for the level's own operations, which bring its record
  // of the cell up to date themselves. ClearState answers whether it changed anything.
  bool ClearState(std::int32_t mode);
  void StartSlide(std::int32_t direction);
};

// Strictly more than period ms of the frame clock since the stored time (compared by unsigned difference, since
// the clock starts at a large value).
bool PeriodPassed(std::int32_t stored, std::int64_t period);
