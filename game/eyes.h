// The watching eyes of the background blocks of kind 4: pupils that follow the hero and lids that blink.
//
// One lid state for all eye blocks, kept from level to level; it advances only while an eye block is drawn
// (TBlock::Blit), on the frame clock. Exposed for the block drawing and its tests.
#pragma once

#include <cstdint>

extern std::int32_t gEyeLidFrame;  // 0 closed .. 3 open
extern std::int32_t gEyeLidMode;   // 0: the lids open and blink now and then; 1: they close and stay closed
extern std::int32_t gEyeSlowActive, gEyeSlowTime, gEyeSlowInterval;
extern std::int32_t gEyeQuickActive, gEyeQuickTime, gEyeQuickInterval;

// The pupils' offset in pixels for the hero's distance from the eyes' centre line, in x and in y.
std::int32_t PupilOffsetX(std::int64_t dx);
std::int32_t PupilOffsetY(std::int64_t dy);

// One advance of the lids, made by each eye block drawn.
void AdvanceEyeLids();
