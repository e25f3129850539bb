#include "game/hero.h"

THero::THero(std::int32_t startCol, std::int32_t startRow, std::int32_t, std::int32_t)
    : col(startCol), row(startRow) {}

void THero::Hit() { ++hitsTaken; }
