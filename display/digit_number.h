// DrawNumber: a decimal number of up to six digits drawn from the digit sheet onto the back buffer, right-aligned
// on the left edge of its units digit, in one of four sizes. The HUD, its panels and the screens draw score,
// lives, goals, weapon stocks, level numbers and hall-of-fame scores with it.
//
// gDigitSheet holds four bands stacked from the top, one per style; in a band the glyph of digit d starts at
// x = d x glyph width. Each digit is cut where it leaves the screen on the left, top or bottom, and is not drawn at
// all when it would pass the right edge (fast blits copy whole rectangles or nothing).
#pragma once

#include <cstdint>

constexpr std::int32_t DIGIT_STYLE_BIG = 0;         // 20 x 32, gap 2
constexpr std::int32_t DIGIT_STYLE_BIG_PADDED = 1;  // 20 x 32, gap 2; a single digit gets glyph 10 on its left
constexpr std::int32_t DIGIT_STYLE_MEDIUM = 2;      // 16 x 26, gap 1
constexpr std::int32_t DIGIT_STYLE_SMALL = 3;       // 14 x 24, no gap

// Nothing for a number outside 0..999999 or a style outside 0..3.
void DrawNumber(std::int32_t number, std::int32_t x, std::int32_t y, std::int32_t style);
