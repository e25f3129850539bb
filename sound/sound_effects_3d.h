// The effects engine with positioned playback: each voice of Play3D gets a 3D buffer placed in space, and Update
// moves the effects device's listener (gEffectsListener) and the voices that moved.
//
// Nothing of the game makes one: its single engine, gSoundEffects, plays every effect unpositioned. The plain
// operations of TSoundEffects work unchanged here; a voice of the plain Play has no 3D buffer and never gets 3D
// settings. The owner moves the listener by writing listenerPosition (and its orientation by front and top) and a
// voice by writing the position of VoiceAt(index); Update sends each change with the velocity it implies, the
// change of position since the previous Update. Positions are in DirectSound's distance units.
#pragma once

#include <cstdint>

#include "platform/dsound.h"
#include "sound/sound_effects.h"

class TSoundEffects3D : public TSoundEffects {
 public:
  // The listener's Doppler factor at construction: the effects device's own choice, the interface's default
  // (nothing of the game moves, so it is never heard).
  static constexpr float kDopplerFactor = plat::DS3D_DEFAULTDOPPLERFACTOR;
  static constexpr float kRolloffFactor = 0.1f;

  // The listener at (x, y, z), not moved yet, with its front and top vectors; the Doppler and rolloff factors are
  // set when the effects device and its listener exist.
  TSoundEffects3D(float x, float y, float z, float frontX, float frontY, float frontZ, float topX, float topY,
                  float topZ);
  ~TSoundEffects3D() override = default;

  // TSoundEffects::Update, then the moved voices' positions and velocities and the listener's position, velocity
  // and orientation, all deferred and committed together.
  void Update() override;

  // The factor and a rolloff factor of 0.1, applied at once.
  void SetDopplerFactor(float factor);
  // As TSoundEffects::Play, with the voice at position (minimum distance 500, maximum 5000); -1 also without the
  // listener, and for a stereo sample (3D buffers are mono).
  std::int32_t Play3D(std::int32_t sample, const TVector3& position, std::int32_t loop);
  std::int32_t Play3DByName(const char* id, const TVector3& position, std::int32_t loop);

  using TSoundEffects::VoiceAt;

  TVector3 listenerPreviousPosition;  // as sent by the last Update
  TVector3 listenerPosition;
  TVector3 top;
  TVector3 front;
};
