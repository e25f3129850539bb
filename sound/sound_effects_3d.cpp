/*
 * Places voices in space and keeps them and the listener in step with the positions their owner
 * writes. Play3D gives a filled buffer its 3D interface and starting place before it sounds, then
 * adds the voice to the base class's list. Update derives velocities from current and previous
 * positions, then stores the current ones for the next call. Placement is deferred until the
 * listener commits it, so without a listener nothing is placed.
 */
#include "sound/sound_effects_3d.h"

TSoundEffects3D::TSoundEffects3D(float x, float y, float z, float frontX, float frontY, float frontZ, float topX,
                                 float topY, float topZ)
    : listenerPreviousPosition{x, y, z},
      listenerPosition{x, y, z},
      top{topX, topY, topZ},
      front{frontX, frontY, frontZ} {
  if (gEffectsDirectSound != nullptr) SetDopplerFactor(kDopplerFactor);
}

void TSoundEffects3D::SetDopplerFactor(float factor) {
  // A device whose set-up stopped before its listener was made has none to set.
  if (gEffectsListener == nullptr) return;
  gEffectsListener->SetDopplerFactor(factor, plat::DS3D_IMMEDIATE);
  gEffectsListener->SetRolloffFactor(kRolloffFactor, plat::DS3D_IMMEDIATE);
}

std::int32_t TSoundEffects3D::Play3D(std::int32_t sampleIndex, const TVector3& position, std::int32_t loop) {
  // The listener commits the voice's placement; without it the voice could not be placed.
  if (gEffectsDirectSound == nullptr || gEffectsListener == nullptr || disabled != 0) return -1;
  if (sampleIndex < 0 || sampleIndex >= samples.Count()) return -1;
  plat::IDirectSoundBuffer* buffer = MakeFilledBuffer(*Sample(sampleIndex));
  if (buffer == nullptr) return -1;
  plat::IDirectSound3DBuffer* buffer3d = nullptr;
  // No voice owns the buffer yet, so a failed query must release it here; once the voice holds
  // both pointers, its destructor releases them.
  if (buffer->QueryInterface(plat::IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3d)) != plat::S_OK) {
    buffer->Release();
    return -1;
  }
  auto* voice = new TSoundInstance(sampleIndex, position);
  voice->buffer = buffer;
  voice->buffer3d = buffer3d;
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  // A volume of 80 gives -1000, which is 10 dB of attenuation.
  buffer->SetVolume(VoiceVolume(volume));
  voice->loop = loop;
  buffer3d->SetMinDistance(static_cast<float>(voice->minDistance), plat::DS3D_DEFERRED);
  buffer3d->SetMaxDistance(static_cast<float>(voice->maxDistance), plat::DS3D_DEFERRED);
  buffer3d->SetPosition(position.x, position.y, position.z, plat::DS3D_DEFERRED);
  // Committed before Play, so that the voice is already in place when it starts to sound.
  gEffectsListener->CommitDeferredSettings();
  buffer->Play(0, 0, loop != 0 ? plat::DSBPLAY_LOOPING : 0);
  const std::int32_t index = voices.Add(voice);
  if (index < 0) delete voice;
  return index;
}

std::int32_t TSoundEffects3D::Play3DByName(const char* id, const TVector3& position, std::int32_t loop) {
  const std::int32_t sample = FindSample(id);
  return sample < 0 ? -1 : Play3D(sample, position, loop);
}

void TSoundEffects3D::Update() {
  // Finished voices leave the list first, so the walk below meets the remaining ones.
  TSoundEffects::Update();
  if (gEffectsListener == nullptr) return;
  for (std::int32_t i = 0; i < voices.Count(); ++i) {
    TSoundInstance* voice = VoiceAt(i);
    if (voice->buffer3d == nullptr || TVector3::Equals(voice->position, voice->previousPosition)) continue;
    const TVector3& p = voice->position;
    // Taken before previousPosition is overwritten: a move from x 100 to x 130 sends 30 as the x
    // velocity.
    const TVector3 v = TVector3::Minus(p, voice->previousPosition);
    voice->buffer3d->SetPosition(p.x, p.y, p.z, plat::DS3D_DEFERRED);
    voice->buffer3d->SetVelocity(v.x, v.y, v.z, plat::DS3D_DEFERRED);
    voice->previousPosition = p;
  }
  const TVector3& p = listenerPosition;
  const TVector3 v = TVector3::Minus(p, listenerPreviousPosition);
  gEffectsListener->SetPosition(p.x, p.y, p.z, plat::DS3D_DEFERRED);
  gEffectsListener->SetVelocity(v.x, v.y, v.z, plat::DS3D_DEFERRED);
  gEffectsListener->SetOrientation(front.x, front.y, front.z, top.x, top.y, top.z, plat::DS3D_DEFERRED);
  listenerPreviousPosition = p;
  gEffectsListener->CommitDeferredSettings();
}
