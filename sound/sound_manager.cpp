// The manager's lock, the sound list, the manager functions, the volume law and the stream thread.
#include "sound/sound_manager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/system.h"
#include "platform/window.h"
#include "runtime/ascii_fold.h"
#include "sound/sound_lock.h"

namespace {

// Declared before gSoundList: the sounds that list deletes at exit still take the lock.
plat::CRITICAL_SECTION gLock;
int gLockDepth = 0;                      // holds of the owning thread
// Must also outlive gSoundList: a lock released while that list deletes its sounds at exit still
// reads this queue.
std::vector<std::string> gBadSoundFiles;  // reported under the lock, shown after it

// Atomic because ShutdownSoundManager sets it without holding the lock.
std::atomic<bool> gStopStreamThread{false};

// The group field is two bits wide and read back signed; only the groups 0 and 1 have a factor.
std::int32_t StoredGroup(std::int32_t group) { return static_cast<std::int32_t>((group & 3) ^ 2) - 2; }
// Guards the index into gGroupVolume: StoredGroup turns 2 into -2 and 3 into -1, both outside the
// two entries, while 5 becomes 1.
bool KnownGroup(std::int32_t group) { return group == SOUND_GROUP_DEFAULT || group == SOUND_GROUP_MUSIC; }

// The lock lives in an inner block, so it is released before the sleep and the other thread can
// get in between passes.
plat::DWORD RunSoundThread(plat::LPVOID) {
  while (!gStopStreamThread.load()) {
    {
      TSoundLock lock;
      for (std::int32_t i = 0; i < gSoundList.Count(); ++i) {
        TSound* sound = gSoundList.At(i);
        if (sound != nullptr && sound->streaming) sound->Update();
      }
    }
    // Tested again so that a stop requested during the pass ends the thread without one more
    // sleep.
    if (gStopStreamThread.load()) break;
    plat::Sleep(STREAM_REFILL_MS);
  }
  return 0;
}

}  // namespace

TSoundList gSoundList(100);
plat::IDirectSound* gStreamDirectSound = nullptr;
plat::HWND gSoundWindow = nullptr;
float gGroupVolume[2] = {0.0f, 0.0f};
plat::HANDLE gSoundThread = nullptr;
TSound* gMusic = nullptr;

// --- The lock -------------------------------------------------------------------------------------------------

TSoundLock::TSoundLock() {
  plat::EnterCriticalSection(&gLock);
  // Changed only while the section is held, so a plain int is enough.
  ++gLockDepth;
}

TSoundLock::~TSoundLock() {
  std::vector<std::string> reports;
  // Taken while the section is still held, and only by the outermost hold: when AddSound runs
  // inside GetSound, its release brings the depth from 2 to 1 and leaves the queue alone.
  if (--gLockDepth == 0) reports.swap(gBadSoundFiles);
  plat::LeaveCriticalSection(&gLock);
  for (const std::string& path : reports)
    plat::MessageBoxA(gSoundWindow, path.c_str(), "sound file is bad", plat::MB_OK);
}

void ReportBadSoundFile(const std::string& path) { gBadSoundFiles.push_back(path); }

// --- TSound and the list --------------------------------------------------------------------------------------

TSound::~TSound() {
  TSoundLock lock;
  // Finds nothing when DeleteSound or Clear has already emptied the slot, which is harmless; a
  // sound deleted directly is unlisted here.
  gSoundList.Remove(this);
}

// Deletes nothing, so a list that still holds sounds must be cleared first.
void TSoundList::Init(std::int32_t n) {
  items.assign(static_cast<std::size_t>(std::max(n, 0)), nullptr);
  count = 0;
  capacity = std::max(n, 0);
}

TSound* TSoundList::At(std::int32_t index) const {
  return index >= 0 && index < count ? items[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t TSoundList::IndexOf(const TSound* p) const {
  for (std::int32_t i = 0; i < count; ++i)
    if (items[static_cast<std::size_t>(i)] == p) return i;
  return -1;
}

std::int32_t TSoundList::Add(TSound* p) {
  const std::int32_t empty = IndexOf(nullptr);
  // A reused slot means that list order is not the order of creation.
  if (empty >= 0) {
    items[static_cast<std::size_t>(empty)] = p;
    return empty;
  }
  // By half the capacity (100, 150, 225, 337 ...); an emptied list grows by one at least.
  if (count >= capacity) Resize(std::max(capacity + capacity / 2, capacity + 1), capacity);
  items[static_cast<std::size_t>(count)] = p;
  return count++;
}

TSound* TSoundList::Remove(const TSound* p) {
  if (p == nullptr) return nullptr;
  const std::int32_t index = IndexOf(p);
  if (index < 0) return nullptr;
  // The slot is emptied rather than closed up, so loops that delete sounds while walking by index
  // neither skip nor repeat one.
  items[static_cast<std::size_t>(index)] = nullptr;
  return const_cast<TSound*>(p);
}

void TSoundList::Resize(std::int32_t n, std::int32_t copied) {
  if (n <= 0) {
    Clear();
    return;
  }
  // Never more than the slots in use or the new size. Add calls this with count equal to capacity,
  // so growing from 100 to 150 keeps all 100.
  const std::int32_t keep = std::min({copied < 0 ? count : copied, count, n});
  std::vector<TSound*> block(static_cast<std::size_t>(n), nullptr);
  std::copy(items.begin(), items.begin() + keep, block.begin());
  items.swap(block);
  count = keep;
  capacity = n;
}

void TSoundList::Clear() {
  for (std::int32_t i = 0; i < count; ++i) {
    TSound* sound = items[static_cast<std::size_t>(i)];
    // Emptied before the delete, because the destructor calls Remove on this same list and must
    // not find the sound again.
    items[static_cast<std::size_t>(i)] = nullptr;
    delete sound;
  }
  items.clear();
  count = 0;
  capacity = 0;
}

// --- Manager functions ----------------------------------------------------------------------------------------

bool HasStreamDevice() { return gStreamDirectSound != nullptr; }

TSound* FindSound(const char* name) {
  if (name == nullptr) return nullptr;
  TSoundLock lock;
  for (std::int32_t i = 0; i < gSoundList.Count(); ++i) {
    TSound* sound = gSoundList.At(i);
    if (sound != nullptr && ascii::SameFolded(sound->key, name)) return sound;
  }
  return nullptr;
}

TSound* AddSound(TSound* sound, const char* name, std::int32_t group) {
  if (sound == nullptr) return nullptr;
  // The function owns the sound from the call on, so a refused name deletes it and the caller must
  // not use it again.
  if (name == nullptr || std::strlen(name) >= kMaxSoundNameLength) {
    delete sound;
    return nullptr;
  }
  TSoundLock lock;
  sound->name = name;
  sound->key = name;
  // Set before Load, which needs the name to open and the group to choose between streaming and a
  // static buffer.
  sound->group = StoredGroup(group);
  sound->Load();
  gSoundList.Add(sound);
  return sound;
}

TSound* GetSound(const char* name, std::int32_t group) {
  if (name == nullptr || *name == '\0' || std::strlen(name) >= kMaxSoundNameLength) return nullptr;
  // Held from the search to the end of the duplicate or the load, so the sound found cannot be
  // deleted in between.
  TSoundLock lock;
  if (TSound* listed = FindSound(name)) return listed->Duplicate();
  return AddSound(new TDsSound(), name, group);
}

void DeleteSound(TSound* sound) {
  if (sound == nullptr) return;
  TSoundLock lock;
  // The search compares addresses without reading the object, so a pointer that is not in the list
  // is never dereferenced.
  if (gSoundList.Remove(sound) == nullptr) return;
  delete sound;
}

void SetGroupVolume(float volume, std::int32_t group) {
  if (!KnownGroup(group)) return;
  TSoundLock lock;
  // Stored before the walk, which hands each listed sound its own volume again so that the new
  // factor can take effect.
  gGroupVolume[group] = volume;
  for (std::int32_t i = gSoundList.Count() - 1; i >= 0; --i)
    if (TSound* sound = gSoundList.At(i)) sound->SetVolume(sound->volume);
}

float GetGroupVolume(std::int32_t group) {
  if (!KnownGroup(group)) return 0.0f;
  TSoundLock lock;
  return gGroupVolume[group];
}

void StopSoundGroup(std::int32_t group) {
  TSoundLock lock;
  for (std::int32_t i = 0; i < gSoundList.Count(); ++i) {
    TSound* sound = gSoundList.At(i);
    if (sound != nullptr && sound->playing && sound->group == group) sound->Stop();
  }
}

TSound* PlayOneShot(const char* name, std::int32_t group) {
  TSoundLock lock;
  // Comes before the tests, so finished one-shots are freed even when this call plays nothing.
  PurgeOneShots();
  if (name == nullptr || *name == '\0') return nullptr;
  // Uses the group as the sound would store it: 5 is tested as 1, and 2 becomes -2, which has no
  // factor, reads as 0 and plays nothing.
  if (GetGroupVolume(StoredGroup(group)) < 0.01f) return nullptr;
  TSound* sound = GetSound(name, group);
  if (sound == nullptr) return nullptr;
  sound->oneShot = true;
  sound->Play(0);
  return sound;
}

void PurgeOneShots() {
  TSoundLock lock;
  for (std::int32_t i = gSoundList.Count() - 1; i >= 0; --i) {
    TSound* sound = gSoundList.At(i);
    if (sound != nullptr && sound->oneShot && sound->IsPlaying() == 0) DeleteSound(sound);
  }
}

void InitSoundManager(plat::HWND window) {
  gSoundWindow = window;
  plat::HRESULT result;
  {
    TSoundLock lock;
    result = plat::DirectSoundCreate(nullptr, &gStreamDirectSound, nullptr);
    if (result == plat::DS_OK) result = gStreamDirectSound->SetCooperativeLevel(window, plat::DSSCL_PRIORITY);
    plat::IDirectSoundBuffer* primary = nullptr;
    if (result == plat::DS_OK) {
      plat::DSBUFFERDESC desc{};
      desc.dwSize = plat::DSBUFFERDESC_CLASSIC_SIZE;
      desc.dwFlags = plat::DSBCAPS_PRIMARYBUFFER;
      result = gStreamDirectSound->CreateSoundBuffer(&desc, &primary, nullptr);
    }
    if (result == plat::DS_OK) {
      plat::WAVEFORMATEX format;
      MakePcm16Format(format, GetMixerRate(), 2);
      result = primary->SetFormat(&format);
    }
    if (primary != nullptr) primary->Release();
  }
  if (result == plat::DS_OK && gSoundThread == nullptr) {
    // An earlier shutdown leaves the flag set, and a new thread would then end at once.
    gStopStreamThread = false;
    gSoundThread = plat::CreateThread(nullptr, 0, RunSoundThread, nullptr, 0, nullptr);
    // Without its thread a ring would loop its first 128 KiB for ever.
    if (gSoundThread == nullptr)
      result = plat::E_FAIL;
    else
      plat::SetThreadPriority(gSoundThread, plat::THREAD_PRIORITY_TIME_CRITICAL);
  }
  // Called after the block above has let go of the lock. It copes with a partial start, since a
  // missing thread or device is skipped.
  if (result != plat::DS_OK) ShutdownSoundManager();
}

// The caller must not hold a TSoundLock: the wait for the thread would never end if its pass were
// blocked on that lock. The order is thread, sounds, device, so nothing refills a deleted sound
// and the buffers go before the device that made them.
void ShutdownSoundManager() {
  // Not under the lock: the thread's last pass needs it.
  if (gSoundThread != nullptr) {
    gStopStreamThread = true;
    plat::WaitForSingleObject(gSoundThread, plat::INFINITE);
    plat::CloseHandle(gSoundThread);
    gSoundThread = nullptr;
  }
  TSoundLock lock;
  // Emptied slots give null, which DeleteSound ignores.
  for (std::int32_t i = gSoundList.Count() - 1; i >= 0; --i) DeleteSound(gSoundList.At(i));
  gMusic = nullptr;
  if (gStreamDirectSound != nullptr) {
    gStreamDirectSound->SetCooperativeLevel(gSoundWindow, plat::DSSCL_NORMAL);
    gStreamDirectSound->Release();
    gStreamDirectSound = nullptr;
  }
}

// --- The volume law -------------------------------------------------------------------------------------------

std::int32_t VolumeToDb(float volume) {
  // Clamped, NaN included: an option outside 0..100 or a factor above 1 would otherwise take the logarithm of a
  // value <= 0 or give a gain above 0 dB.
  float v = volume > 0.0f ? volume : 0.0f;
  if (v > 1.0f) v = 1.0f;
  // Quantised to 256 steps, 0 to 255; adding 1 below keeps the logarithm defined at 0.
  const float a = std::nearbyint(255.0f * v);
  const float ln2 = std::log(2.0f);
  // Runs from 1 at a = 0 to 10 at a = 255, so its base-10 logarithm spans 0 to 1. For a volume of
  // 0.5, a is 128, x about 8.888 and the result -512, or -5.12 dB.
  const float x = 1.0f + 9.0f * std::log(a + 1.0f) / (8.0f * ln2);
  return static_cast<std::int32_t>(std::nearbyint(10000.0f * std::log10(x))) - 10000;
}

// Undoes VolumeToDb step by step but does not clamp, so db should lie in -10000..0. The result is
// a multiple of 1/255, so a round trip is not exact: 0.5 gives -512, which comes back as 128/255,
// about 0.502.
float DbToVolume(std::int32_t db) {
  const float t = std::pow(10.0f, static_cast<float>(db + 10000) / 10000.0f) - 1.0f;
  return std::nearbyint(std::exp2(8.0f * t / 9.0f) - 1.0f) / 255.0f;
}
