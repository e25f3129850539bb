/*
 * Plays short effects from wave files kept mapped in memory. LoadSample maps a file and describes
 * its buffer; Play makes a new buffer from that description, copies the data in and keeps it as a
 * voice, so one sample can sound several times at once. Update has to be called regularly, because
 * it removes the voices that have finished. Samples and voices are both named by list index, so an
 * index may go stale when an earlier entry is removed.
 */
#include "sound/sound_effects.h"

#include <algorithm>

#include "platform/files.h"
#include "runtime/pack_catalogue.h"
#include "sound/wave_file.h"

plat::IDirectSound* gEffectsDirectSound = nullptr;
plat::IDirectSoundBuffer* gEffectsPrimaryBuffer = nullptr;
plat::IDirectSound3DListener* gEffectsListener = nullptr;

TSoundEffects gSoundEffects;

// The sample data lies in this view, so no buffer can be filled from the sample once it is gone.
// Voices already made hold their own copy and play on.
TSoundSample::~TSoundSample() {
  if (view != nullptr) plat::UnmapViewOfFile(view);
}

TSoundInstance::TSoundInstance(std::int32_t sampleIndex, const TVector3& start)
    : sample(sampleIndex), previousPosition(start), position(start) {}

TSoundInstance::~TSoundInstance() {
  if (buffer != nullptr) {
    buffer->Stop();
    buffer->Release();
  }
  if (buffer3d != nullptr) buffer3d->Release();
}

TSoundEffects::~TSoundEffects() {
  ReleaseAll();
  // Without the device ReleaseAll leaves them: the engine still owns them.
  for (std::int32_t i = 0; i < voices.Count(); ++i) delete VoiceAt(i);
  for (std::int32_t i = 0; i < samples.Count(); ++i) delete static_cast<TSoundSample*>(samples.Get(i));
  voices.Clear();
  samples.Clear();
}

// Returns the new sample's index, or -1 without a device, on a null argument or when the file does
// not map. It does not check for an id that is already loaded, so loading twice gives two samples.
std::int32_t TSoundEffects::LoadSample(const char* id, const char* file) {
  if (gEffectsDirectSound == nullptr || id == nullptr || file == nullptr) return -1;
  // Effects come from the standard pack only, else from a plain file.
  const char* path = gStandardPak ? gStandardPak->Extract(file, 1) : nullptr;
  if (path == nullptr) path = file;

  std::int32_t index = -1;
  auto* sample = new TSoundSample();
  std::uint32_t size = 0;
  if (MapWaveFile(path, &sample->format, &sample->data, &size, &sample->view) != 0) {
    sample->id = id;
    sample->description.dwSize = plat::DSBUFFERDESC_CLASSIC_SIZE;
    sample->description.dwFlags = kVoiceFlags;
    sample->description.dwBufferBytes = size;
    sample->description.dwReserved = 0;
    // The description points into the sample itself, so the sample has to stay at its address; it
    // is held by pointer and not copied.
    sample->description.lpwfxFormat = &sample->format;
    index = samples.Add(sample);
  }
  // Covers both a failed mapping and a failed Add; otherwise the list owns the sample.
  if (index < 0) delete sample;
  // The copy just mapped stays on disk while mapped; the others go.
  if (gStandardPak) gStandardPak->DeleteTempFiles();
  return index;
}

std::int32_t TSoundEffects::FindSample(const char* id) const {
  if (id == nullptr) return -1;
  for (std::int32_t i = 0; i < samples.Count(); ++i)
    if (Sample(i)->id == id) return i;
  return -1;
}

// Removing an entry moves the later ones down: after sample 3 is unloaded, handle 4 names what
// used to be 5. An index out of range, such as the -1 of a failed search, is ignored.
void TSoundEffects::UnloadSample(std::int32_t index) {
  if (index < 0 || index >= samples.Count()) return;
  delete static_cast<TSoundSample*>(samples.Get(index));
  samples.RemoveAt(index);
}

void TSoundEffects::UnloadSampleByName(const char* id) { UnloadSample(FindSample(id)); }

void TSoundEffects::UnloadAll() {
  for (std::int32_t i = 0; i < samples.Count(); ++i) delete static_cast<TSoundSample*>(samples.Get(i));
  samples.SetCount(0);
}

// The caller must have checked the device and owns the returned buffer. Null means that it could
// not be created or filled.
plat::IDirectSoundBuffer* TSoundEffects::MakeFilledBuffer(const TSoundSample& sample) {
  plat::IDirectSoundBuffer* buffer = nullptr;
  if (gEffectsDirectSound->CreateSoundBuffer(&sample.description, &buffer, nullptr) != plat::DS_OK) return nullptr;
  if (FillSoundBuffer(buffer, sample.data, sample.description.dwBufferBytes) == 0) {
    buffer->Release();
    return nullptr;
  }
  return buffer;
}

// Returns the voice's index, not the sample's, or -1 when nothing plays. The index holds only
// until an earlier voice is removed, for instance by Update.
std::int32_t TSoundEffects::Play(std::int32_t sampleIndex, std::int32_t loop) {
  if (gEffectsDirectSound == nullptr || disabled != 0) return -1;
  if (sampleIndex < 0 || sampleIndex >= samples.Count()) return -1;
  plat::IDirectSoundBuffer* buffer = MakeFilledBuffer(*Sample(sampleIndex));
  if (buffer == nullptr) return -1;
  auto* voice = new TSoundInstance(sampleIndex, TVector3{});
  voice->buffer = buffer;
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->SetVolume(VoiceVolume(volume));
  voice->loop = loop;
  buffer->Play(0, 0, loop != 0 ? plat::DSBPLAY_LOOPING : 0);
  const std::int32_t index = voices.Add(voice);
  // The voice owns the buffer by now, so deleting it also stops and releases the sound.
  if (index < 0) delete voice;
  return index;
}

std::int32_t TSoundEffects::PlayByName(const char* id, std::int32_t loop) {
  const std::int32_t sample = FindSample(id);
  return sample < 0 ? -1 : Play(sample, loop);
}

// Finds the first voice of that id, including a paused one or one that has ended but was not yet
// removed by Update. Voices can outlive their samples after UnloadAll, hence the null test.
std::int32_t TSoundEffects::FindPlaying(const char* id) const {
  if (gEffectsDirectSound == nullptr || id == nullptr) return -1;
  for (std::int32_t i = 0; i < voices.Count(); ++i) {
    const TSoundSample* sample = Sample(Voice(i)->sample);
    if (sample != nullptr && sample->id == id) return i;
  }
  return -1;
}

void TSoundEffects::DeleteVoiceAt(std::int32_t index) {
  delete VoiceAt(index);
  voices.RemoveAt(index);
}

void TSoundEffects::Stop(std::int32_t voice) {
  if (gEffectsDirectSound == nullptr || disabled != 0 || voice < 0 || voice >= voices.Count()) return;
  DeleteVoiceAt(voice);
}

void TSoundEffects::StopByName(const char* id) { Stop(FindPlaying(id)); }

void TSoundEffects::StopAll() {
  if (gEffectsDirectSound == nullptr || disabled != 0) return;
  for (std::int32_t i = 0; i < voices.Count(); ++i) delete VoiceAt(i);
  voices.SetCount(0);
}

void TSoundEffects::Pause(std::int32_t index) {
  if (gEffectsDirectSound == nullptr || disabled != 0) return;
  TSoundInstance* voice = VoiceAt(index);
  if (voice == nullptr || voice->paused != 0) return;
  // The flag keeps Update from deleting the voice, which otherwise looks finished once its buffer
  // is stopped. Stopping leaves the play cursor in place, so Resume continues from there.
  voice->paused = 1;
  voice->buffer->Stop();
}

void TSoundEffects::PauseByName(const char* id) { Pause(FindPlaying(id)); }

void TSoundEffects::PauseAll() {
  for (std::int32_t i = 0; i < voices.Count(); ++i) Pause(i);
}

void TSoundEffects::Resume(std::int32_t index) {
  if (gEffectsDirectSound == nullptr || disabled != 0) return;
  TSoundInstance* voice = VoiceAt(index);
  if (voice == nullptr || voice->paused == 0) return;
  voice->paused = 0;
  voice->buffer->Play(0, 0, voice->loop != 0 ? plat::DSBPLAY_LOOPING : 0);
}

void TSoundEffects::ResumeByName(const char* id) { Resume(FindPlaying(id)); }

void TSoundEffects::ResumeAll() {
  for (std::int32_t i = 0; i < voices.Count(); ++i) Resume(i);
}

void TSoundEffects::Update() {
  if (gEffectsDirectSound == nullptr || disabled != 0) return;
  std::int32_t i = 0;
  while (i < voices.Count()) {
    TSoundInstance* voice = VoiceAt(i);
    plat::DWORD status = 0;
    // A voice whose status cannot be read counts as not playing, and is deleted unless it is
    // paused.
    if (voice->buffer->GetStatus(&status) != plat::DS_OK) status = 0;
    if ((status & plat::DSBSTATUS_BUFFERLOST) != 0) voice->buffer->Restore();
    if ((status & plat::DSBSTATUS_PLAYING) == 0 && voice->paused == 0)
      DeleteVoiceAt(i);  // the next voice moved into slot i
    else
      ++i;
  }
}

void TSoundEffects::Disable() {
  // StopAll has to run before the flag is set, since it does nothing while disabled.
  StopAll();
  disabled = 1;
}

void TSoundEffects::SetVolume(std::int32_t value) {
  if (value == volume) return;
  volume = std::clamp(value, 0, 100);
  // Voices already playing are changed here; later ones take the stored volume in Play.
  for (std::int32_t i = 0; i < voices.Count(); ++i) VoiceAt(i)->buffer->SetVolume(VoiceVolume(volume));
}

// Has to be called while the device still exists. StopAll skips its work when effects are
// disabled, but Disable has emptied the voice list by then and Play adds none.
void TSoundEffects::ReleaseAll() {
  if (gEffectsDirectSound == nullptr) return;
  UnloadAll();
  StopAll();
}
