/*
 * Builds DirectSound buffers from a sound found by name, singly or as a set that lets the sound
 * overlap itself. A name becomes a FoundWave, which points at the sample data in a resource or a
 * mapped file; CreateFromWave then makes a buffer and copies the data in. A single buffer needs
 * the data just for that copy, so its view is unmapped on return. A set takes the view over,
 * because GetFreeSetBuffer refills lost buffers from it until FreeBufferSet.
 */
#include "sound/wave_buffers.h"

#include <new>
#include <span>

#include "platform/files.h"
#include "platform/resources.h"
#include "sound/wave_file.h"

namespace {

// A sound found by name: a resource of the program, else a mapped file, whose view this holds until it is
// destroyed or handed on.
class FoundWave {
 public:
  FoundWave() = default;
  FoundWave(const FoundWave&) = delete;
  FoundWave& operator=(const FoundWave&) = delete;
  ~FoundWave() {
    if (view_ != nullptr) plat::UnmapViewOfFile(view_);
  }

  // Call it once per object: MapWaveFile clears view_ before anything else, so a view held from an
  // earlier call would be lost. For a resource view_ stays null and there is nothing to unmap.
  bool Find(const char* name) {
    if (name == nullptr) return false;
    if (FindWaveResource(nullptr, name, &format, &data, &size) != 0) return true;
    return MapWaveFile(name, &format, &data, &size, &view_) != 0;
  }
  // Clearing view_ hands over the duty to unmap; otherwise the destructor would unmap data the new
  // owner still points to.
  const void* TakeView() {
    const void* view = view_;
    view_ = nullptr;
    return view;
  }

  plat::WAVEFORMATEX format{};
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;

 private:
  const void* view_ = nullptr;
};

plat::IDirectSoundBuffer* CreateFromWave(plat::IDirectSound* device, FoundWave& wave, plat::DWORD flags) {
  if (device == nullptr) return nullptr;
  plat::DSBUFFERDESC desc{};
  desc.dwSize = plat::DSBUFFERDESC_CLASSIC_SIZE;
  desc.dwFlags = flags;
  desc.dwBufferBytes = wave.size;
  desc.dwReserved = 0;
  desc.lpwfxFormat = &wave.format;
  plat::IDirectSoundBuffer* buffer = nullptr;
  if (device->CreateSoundBuffer(&desc, &buffer, nullptr) != plat::DS_OK) return nullptr;
  // A buffer that can't be filled is released here, as the caller gets null and has no other way
  // to reach it. A sound of size 0 ends this way at the latest.
  if (FillSoundBuffer(buffer, wave.data, wave.size) == 0) {
    buffer->Release();
    return nullptr;
  }
  return buffer;
}

plat::IDirectSoundBuffer* CreateNamed(plat::IDirectSound* device, const char* name, plat::DWORD flags) {
  FoundWave wave;
  if (!wave.Find(name)) return nullptr;
  return CreateFromWave(device, wave, flags);
}

// A failed query counts as status 0, so the caller sees a buffer that is neither playing nor lost.
bool IsPlaying(plat::IDirectSoundBuffer* buffer, plat::DWORD& status) {
  status = 0;
  if (buffer->GetStatus(&status) != plat::DS_OK) status = 0;
  return (status & plat::DSBSTATUS_PLAYING) != 0;
}

}  // namespace

std::int32_t FindWaveResource(plat::HMODULE module, const char* name, plat::WAVEFORMATEX* format,
                              const std::uint8_t** data, std::uint32_t* size) {
  // The outputs are cleared before the first return, so a caller doesn't see old values after a 0.
  if (format != nullptr) *format = plat::WAVEFORMATEX{};
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;
  if (name == nullptr) return 0;
  plat::HRSRC resource = plat::FindResourceA(module, name, "WAV");
  if (resource == nullptr) return 0;
  plat::HGLOBAL loaded = plat::LoadResource(module, resource);
  if (loaded == nullptr) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(plat::LockResource(loaded));
  if (bytes == nullptr) return 0;
  const std::span<const std::uint8_t> image(bytes, plat::SizeofResource(module, resource));
  return ParseWaveImage(image, format, data, size);
}

plat::IDirectSoundBuffer* CreateWaveBuffer(plat::IDirectSound* device, const char* name) {
  return CreateNamed(device, name, kWaveBufferFlags);
}

plat::IDirectSoundBuffer* CreateWave3dBuffer(plat::IDirectSound* device, const char* name) {
  return CreateNamed(device, name, kWave3dBufferFlags);
}

std::int32_t ReloadWaveBuffer(plat::IDirectSoundBuffer* buffer, const char* name) {
  if (buffer == nullptr) return 0;
  FoundWave wave;
  if (!wave.Find(name)) return 0;
  // The restore comes before the fill because a lost buffer can't be locked. The sound is looked
  // up earlier still, so an unknown name leaves the buffer untouched.
  if (buffer->Restore() != plat::DS_OK) return 0;
  return FillSoundBuffer(buffer, wave.data, wave.size);
}

TSoundBufferSet* CreateBufferSet(plat::IDirectSound* device, const char* name, std::int32_t count) {
  FoundWave wave;
  if (!wave.Find(name)) return nullptr;
  if (count < 1) count = 1;
  auto* set = new (std::nothrow) TSoundBufferSet();
  if (set == nullptr) return nullptr;
  try {
    // The slots start as null so that FreeBufferSet can skip those not reached when a later buffer
    // fails.
    set->buffers.assign(static_cast<std::size_t>(count), nullptr);
  } catch (const std::bad_alloc&) {
    // The wave still holds the view here and unmaps it on return, so deleting the bare set is
    // enough.
    delete set;
    return nullptr;
  }
  set->count = count;
  set->data = wave.data;
  set->size = wave.size;

  // A set without its first buffer could never play: it fails like one whose other buffers fail.
  set->buffers[0] = CreateFromWave(device, wave, kWaveBufferFlags);
  bool complete = set->buffers[0] != nullptr;
  // A failed first buffer keeps the loop from running, which also covers a null device: it is not
  // dereferenced for a duplicate.
  for (std::int32_t i = 1; complete && i < count; ++i) {
    plat::IDirectSoundBuffer* copy = nullptr;
    if (device->DuplicateSoundBuffer(set->buffers[0], &copy) != plat::DS_OK)
      copy = CreateFromWave(device, wave, kWaveBufferFlags);
    set->buffers[static_cast<std::size_t>(i)] = copy;
    complete = copy != nullptr;
  }
  // The set refills lost buffers from the data, so a file stays mapped as long as the set lives.
  set->view = wave.TakeView();
  // The view has already moved into the set, so FreeBufferSet unmaps it along with releasing the
  // buffers made so far, and the wave's destructor finds nothing left to do.
  if (!complete) {
    FreeBufferSet(set);
    return nullptr;
  }
  return set;
}

void FreeBufferSet(TSoundBufferSet* set) {
  if (set == nullptr) return;
  for (plat::IDirectSoundBuffer* buffer : set->buffers)
    if (buffer != nullptr) buffer->Release();
  if (set->view != nullptr) plat::UnmapViewOfFile(set->view);
  delete set;
}

plat::IDirectSoundBuffer* GetFreeSetBuffer(TSoundBufferSet* set) {
  if (set == nullptr || set->current < 0 || set->current >= set->count) return nullptr;
  plat::IDirectSoundBuffer* chosen = set->buffers[static_cast<std::size_t>(set->current)];
  if (chosen == nullptr) return nullptr;
  plat::DWORD status = 0;
  if (IsPlaying(chosen, status)) {
    if (set->count < 2) return nullptr;
    // In a set of 3 with current at 2 this gives (2 + 1) % 3 = 0. current moves just when its
    // buffer is busy, so a sound that has ended reuses the same buffer.
    set->current = (set->current + 1) % set->count;
    chosen = set->buffers[static_cast<std::size_t>(set->current)];
    if (IsPlaying(chosen, status)) {
      chosen->Stop();
      chosen->SetCurrentPosition(0);
    }
  }
  // The status is that of the buffer finally chosen, since the second IsPlaying call overwrites
  // the first answer. Restore brings back the memory but not the samples, hence the fill.
  if ((status & plat::DSBSTATUS_BUFFERLOST) != 0) {
    if (chosen->Restore() != plat::DS_OK || FillSoundBuffer(chosen, set->data, set->size) == 0) return nullptr;
  }
  return chosen;
}

std::int32_t PlayBufferSet(TSoundBufferSet* set, plat::DWORD flags) {
  if (set == nullptr) return 0;
  // Looping is refused before a buffer is chosen, so the refused call changes neither current nor
  // a sound that is playing.
  if ((flags & plat::DSBPLAY_LOOPING) != 0 && set->count != 1) return 0;
  plat::IDirectSoundBuffer* buffer = GetFreeSetBuffer(set);
  if (buffer == nullptr) return 0;
  return buffer->Play(0, 0, flags) == plat::DS_OK ? 1 : 0;
}

std::int32_t StopBufferSet(TSoundBufferSet* set) {
  if (set == nullptr) return 0;
  for (plat::IDirectSoundBuffer* buffer : set->buffers) {
    if (buffer == nullptr) continue;
    buffer->Stop();
    // Stop leaves the play cursor where it was; without this the next Play would resume in the
    // middle of the sound.
    buffer->SetCurrentPosition(0);
  }
  return 1;
}
