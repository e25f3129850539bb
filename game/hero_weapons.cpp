// The hero's weapons, the bottle's protection and hits: armour by difficulty, the hit flash, and death with its
// blast around him.
#include <optional>

#include "game/game_effects.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/play_state.h"
#include "game/progress.h"

std::int32_t gHitFlashStart = 0;
std::int32_t gHitFlashBlink = 0;
std::int32_t gHitFlashBlinkTime = 0;

namespace {

struct TWeaponRule {
  std::int32_t weapon;  // the cell kind placed
  std::int32_t slot;    // TStockSlot
  bool behind;          // laid behind the hero instead of ahead
  std::optional<GameEffect> sound;
  bool throws;          // starts the throw animation
};

constexpr TWeaponRule kWeaponRules[] = {
    {CELL_SHOT, STOCK_SHOT, false, GameEffect::Shot01, true},
    {CELL_GRENADE, STOCK_GRENADE, false, GameEffect::Grenade01, true},
    {CELL_MINE, STOCK_MINE, true, GameEffect::Mine01, false},
    {CELL_TNT, STOCK_TNT, false, GameEffect::Tnt01, false},
    {CELL_BOMB, STOCK_BOMB, false, std::nullopt, false},
    {CELL_PROJECTILE, STOCK_PROJECTILE, false, std::nullopt, true},
    {CELL_TIMED_CHARGE, STOCK_TIMED_CHARGE, false, GameEffect::Mine01, false},
};

const TWeaponRule* FindWeaponRule(std::int32_t weapon) {
  for (const TWeaponRule& rule : kWeaponRules) {
    if (rule.weapon == weapon) return &rule;
  }
  return nullptr;
}

// Milliseconds of the frame clock since a stored time (unsigned difference: the clock starts at a large value).
std::int64_t Since(std::int32_t stored) {
  return static_cast<std::uint32_t>(gNow - static_cast<std::uint32_t>(stored));
}

std::int32_t Opposite(std::int32_t direction) { return direction >= 0 && direction <= 3 ? (direction + 2) % 4 : -1; }

}  // namespace

void THero::UseWeapon(std::int32_t weapon, std::int32_t direction) {
  if (gDifficulty == DIFFICULTY_HARD) return;
  lastInputTime = static_cast<std::int32_t>(gNow);
  if (Since(lastWeaponUse) < weaponCoolDown || dead) return;

  if (weapon == WEAPON_BOTTLE) {
    std::int32_t& bottles = gProgress.weaponStock[STOCK_BOTTLE];
    if (bottles <= 0) return;
    --bottles;
    gProgress.bottleStart = static_cast<std::int32_t>(gNow);
    shielded = 1;
    PlayGameEffect(GameEffect::Bottle01);
    lastWeaponUse = static_cast<std::int32_t>(gNow);
    return;
  }

  TLevel* level = gLevel;
  const TWeaponRule* rule = FindWeaponRule(weapon);
  if (level == nullptr || rule == nullptr) return;
  if (weapon == CELL_GRENADE && facing == DIR_UP) return;
  if (weapon == CELL_TNT && gPlacedTnt != 0) {
    // Only a TNT still lying where it was placed goes off; a stale index is forgotten and TNT is placed anew.
    if (level->InGrid(gPlacedTnt) && level->cells[gPlacedTnt].kind == CELL_TNT) {
      level->cells[gPlacedTnt].Explode(gPlacedTnt);
      gPlacedTnt = 0;
      return;
    }
    gPlacedTnt = 0;
  }

  const std::int64_t target = NeighbourIndex(rule->behind ? Opposite(facing) : facing);
  if (!level->InGrid(target) || level->cells[static_cast<std::size_t>(target)].kind != CELL_EMPTY) return;
  std::int32_t& stock = gProgress.weaponStock[rule->slot];
  if (stock <= 0) return;
  --stock;
  if (rule->sound) PlayGameEffect(*rule->sound);
  if (rule->throws) throwFrame = 0;
  lastWeaponUse = static_cast<std::int32_t>(gNow);
  const auto t = static_cast<std::int32_t>(target);
  if (weapon == CELL_TNT) gPlacedTnt = t;
  level->cells[t].Place(weapon, direction);
}

void THero::Hit() {
  if (hitFlash == 1 || dead) return;
  // Once the goals are met the level is won; a late hit must not start the died flow beside it.
  if (gLevelDoneState != LEVEL_PLAYING) return;
  bool armourHit = false;
  switch (gDifficulty) {
    case DIFFICULTY_NORMAL:
      if (armour == 5 || armour == 3) {
        armour -= 2;
        armourHit = true;
      }
      break;
    case DIFFICULTY_EASY:
      if (armour > 1) {
        --armour;
        armourHit = true;
      }
      break;
    case DIFFICULTY_HARD:
      break;
    default:
      return;
  }
  if (!armourHit) {
    Die();
    return;
  }
  hitFlash = 1;
  gHitFlashStart = gHitFlashBlinkTime = static_cast<std::int32_t>(gNow);
  gHitFlashBlink = 1;
}

void THero::Die() {
  gPointerShown = 0;
  dead = 1;
  gPanelStep = 0;
  gPanelY = -300;  // the next panel comes from above the screen
  gHudSlide = -1;
  if (gProgress.lives == 0) gProgress.FindRank(gProgress.score);

  TLevel* level = gLevel;
  const std::int64_t h = level != nullptr ? static_cast<std::int64_t>(row) * level->width + col : -1;
  const bool inGrid = level != nullptr && col >= 0 && row >= 0 && col < level->width && level->InGrid(h);
  if (inGrid) {
    // A blast that hit him is still being worked out: his blast joins it, as both clear every caught cell.
    if (!level->HittingHeroInBlast()) level->BeginBlast();
    level->CatchCell(static_cast<std::int32_t>(h));
    const std::int64_t w = level->width;
    for (std::int64_t off : {-w - 1, -w, -w + 1, std::int64_t{-1}, std::int64_t{1}, w - 1, w, w + 1}) {
      const std::int64_t j = h + off;
      if (level->InGrid(j) && level->cells[static_cast<std::size_t>(j)].destructible == 1)
        level->CatchCell(static_cast<std::int32_t>(j));
    }
    level->RunChainRounds(40, true);
    level->ClearCaughtCells();
  }
  PlayGameEffect(GameEffect::Explosion01);
  if (level != nullptr) {
    level->heroDead = 1;
    if (inGrid) level->cells[static_cast<std::size_t>(h)].explosionFrame = 0;
  }
  col = row = -1;
}

void THero::AdvanceHitFlash() {
  if (hitFlash != 1 || dead) return;
  if (PeriodPassed(gHitFlashBlinkTime, kHitFlashBlinkMs)) {
    gHitFlashBlink = gHitFlashBlink == 1 ? 0 : 1;
    gHitFlashBlinkTime = static_cast<std::int32_t>(gNow);
  }
  if (PeriodPassed(gHitFlashStart, kHitFlashMs)) {
    hitFlash = 0;
    gHitFlashBlink = 0;
  }
}

void THero::AdvanceProtection(bool paused) {
  if (shielded == 1 && !paused && PeriodPassed(gProgress.bottleStart, kBottleMs)) shielded = 0;
}
