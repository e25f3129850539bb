// TDsSound: a sound of the manager on a buffer of the music device, static or streamed through its ring.
#include <cmath>

#include "runtime/pack_catalogue.h"
#include "sound/sound_lock.h"
#include "sound/sound_manager.h"

namespace {

float GroupFactor(std::int32_t group) {
  return group == SOUND_GROUP_DEFAULT || group == SOUND_GROUP_MUSIC ? gGroupVolume[group] : 0.0f;
}

// The path a name is opened by: a temporary copy from the current archive, else from the standard archive, else
// the name itself as a plain path.
std::string ResolveSoundPath(const std::string& name) {
  if (gCurrentPak)
    if (const char* path = gCurrentPak->Extract(name.c_str(), 1)) return path;
  if (gStandardPak)
    if (const char* path = gStandardPak->Extract(name.c_str(), 1)) return path;
  return name;
}

constexpr plat::DWORD kStreamedFlags =
    plat::DSBCAPS_GETCURRENTPOSITION2 | plat::DSBCAPS_CTRLFREQUENCY | plat::DSBCAPS_CTRLPAN | plat::DSBCAPS_CTRLVOLUME;
constexpr plat::DWORD kStaticFlags =
    plat::DSBCAPS_STATIC | plat::DSBCAPS_CTRLFREQUENCY | plat::DSBCAPS_CTRLPAN | plat::DSBCAPS_CTRLVOLUME;

}  // namespace

TDsSound::~TDsSound() {
  TSoundLock lock;
  Unload();
  source.reset();
}

void TDsSound::Load() {
  TSoundLock lock;
  if (name.empty() || !HasStreamDevice()) return;
  name = ResolveSoundPath(name);
  source.reset(CreateSoundSource(name.c_str()));
  if (!source || source->Open(name.c_str()) != 0) {
    ReportBadSoundFile(name);
    return;
  }
  written = 0;
  plat::WAVEFORMATEX format = source->format;
  plat::DSBUFFERDESC desc{};
  desc.dwSize = plat::DSBUFFERDESC_CLASSIC_SIZE;
  desc.lpwfxFormat = &format;
  if (source->total > STREAM_MIN_BYTES || group == SOUND_GROUP_MUSIC) {
    desc.dwFlags = kStreamedFlags;
    desc.dwBufferBytes = STREAM_RING_BYTES;
    if (gStreamDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr) == plat::DS_OK)
      Fill(0, STREAM_RING_BYTES);
    else
      buffer = nullptr;
  } else {
    desc.dwFlags = kStaticFlags;
    desc.dwBufferBytes = source->total;
    if (gStreamDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr) == plat::DS_OK)
      Fill(0, source->total);
    else
      buffer = nullptr;
    source.reset();  // the whole data is in the buffer; this closes the file
  }
  SetVolume(volume);
}

void TDsSound::Unload() {
  TSoundLock lock;
  if (buffer == nullptr) return;
  buffer->Stop();
  buffer->Release();
  buffer = nullptr;
}

void TDsSound::Fill(std::uint32_t offset, std::uint32_t bytes) {
  TSoundLock lock;
  if (buffer == nullptr || !source) return;
  void* part1 = nullptr;
  void* part2 = nullptr;
  plat::DWORD bytes1 = 0;
  plat::DWORD bytes2 = 0;
  if (buffer->Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2, 0) != plat::DS_OK) return;
  source->Read(part1, bytes1, loop ? 1 : 0);
  if (part2 != nullptr && bytes2 > 0) source->Read(part2, bytes2, loop ? 1 : 0);
  buffer->Unlock(part1, bytes1, part2, bytes2);
  written += bytes;
}

void TDsSound::Update() {
  TSoundLock lock;
  if (buffer == nullptr || !source) return;
  plat::DWORD play = 0;
  if (buffer->GetCurrentPosition(&play, nullptr) != plat::DS_OK) return;
  const std::uint32_t w = written % STREAM_RING_BYTES;
  // What was played since the last refill is written again with the data that follows.
  const std::uint32_t n = w <= play ? play - w : STREAM_RING_BYTES - w + play;
  if (n == 0) return;
  Fill(w, n);
  if (!loop) {
    // The stream position of the play cursor, plus this refill: less than one refill of data is left unplayed.
    std::uint32_t e = written - w + play;
    if (w < play) e -= STREAM_RING_BYTES;
    if (static_cast<std::int32_t>(e) >= static_cast<std::int32_t>(source->total)) Stop();
  }
}

void TDsSound::Play(std::int32_t loopFlag) {
  TSoundLock lock;
  loop = (loopFlag & 1) != 0;
  if (buffer == nullptr) return;
  plat::DWORD status = 0;
  if (buffer->GetStatus(&status) == plat::DS_OK && (status & plat::DSBSTATUS_BUFFERLOST) != 0) buffer->Restore();
  buffer->Play(0, 0, loop || IsStreamed() ? plat::DSBPLAY_LOOPING : 0);
  playing = true;
  if (IsStreamed()) streaming = true;
}

void TDsSound::Pause() {
  TSoundLock lock;
  streaming = false;
  if (buffer == nullptr) return;
  buffer->Stop();
  playing = false;
}

void TDsSound::Stop() {
  TSoundLock lock;
  streaming = false;
  if (buffer == nullptr) return;
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  if (IsStreamed()) {
    written = 0;
    source->Rewind();
    Fill(0, STREAM_RING_BYTES);
  }
  playing = false;
}

void TDsSound::SetVolume(float v) {
  TSoundLock lock;
  volume = v;
  if (buffer != nullptr) buffer->SetVolume(VolumeToDb(v * GroupFactor(group)));
}

void TDsSound::SetFrequencyRatio(float ratio) {
  TSoundLock lock;
  if (buffer == nullptr) return;
  float hz = static_cast<float>(GetMixerRate()) * ratio;
  if (!(hz >= static_cast<float>(plat::DSBFREQUENCY_MIN))) hz = static_cast<float>(plat::DSBFREQUENCY_MIN);
  if (hz > static_cast<float>(plat::DSBFREQUENCY_MAX)) hz = static_cast<float>(plat::DSBFREQUENCY_MAX);
  buffer->SetFrequency(static_cast<plat::DWORD>(std::nearbyint(hz)));
}

void TDsSound::SetPan(float p) {
  TSoundLock lock;
  // Clamped, NaN to the centre: beyond the ends the law would take the logarithm of a value <= 0.
  if (!(p >= -1.0f)) p = p < -1.0f ? -1.0f : 0.0f;
  if (p > 1.0f) p = 1.0f;
  pan = p;
  if (buffer == nullptr) return;
  const std::int32_t side = p > 0.0f ? 1 : (p < 0.0f ? -1 : 0);
  buffer->SetPan(-side * VolumeToDb(1.0f - std::fabs(p)));
}

TSound* TDsSound::Duplicate() {
  TSoundLock lock;
  auto* copy = new TDsSound();
  gSoundList.Add(copy);
  copy->name = name;
  copy->key = key;
  copy->group = group;
  copy->volume = volume;
  copy->loop = loop;
  if (IsStreamed()) {
    // Its own decoder on the same file (a pack member's same temporary copy) and its own ring.
    copy->Load();
  } else if (buffer != nullptr && gStreamDirectSound != nullptr) {
    if (gStreamDirectSound->DuplicateSoundBuffer(buffer, &copy->buffer) != plat::DS_OK) copy->buffer = nullptr;
  }
  return copy;
}

float TDsSound::GetFrequencyRatio() {
  TSoundLock lock;
  if (buffer == nullptr) return 100.0f;
  plat::DWORD hz = 0;
  if (buffer->GetFrequency(&hz) != plat::DS_OK) return 0.0f;
  return static_cast<float>(hz) / static_cast<float>(GetMixerRate());
}

float TDsSound::GetVolume() {
  TSoundLock lock;
  if (buffer == nullptr) return volume;
  plat::LONG db = 0;
  const float factor = GroupFactor(group);
  if (buffer->GetVolume(&db) == plat::DS_OK && factor > 0.0f) volume = DbToVolume(db) / factor;
  return volume;
}

float TDsSound::GetPan() {
  TSoundLock lock;
  if (buffer == nullptr) return pan;
  plat::LONG db = 0;
  if (buffer->GetPan(&db) != plat::DS_OK) return pan;
  const float side = db > 0 ? 1.0f : (db < 0 ? -1.0f : 0.0f);
  pan = side * (1.0f - DbToVolume(-std::abs(db)));
  return pan;
}

std::int32_t TDsSound::IsPlaying() {
  TSoundLock lock;
  if (buffer == nullptr || !playing) return 0;
  plat::DWORD status = 0;
  if (buffer->GetStatus(&status) != plat::DS_OK) status = 0;
  playing = (status & plat::DSBSTATUS_PLAYING) != 0;
  return playing ? -1 : 0;
}
