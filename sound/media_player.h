// A player of one media file (any file the DirectShow filter graph renders, such as a music file) with play,
// pause, stop, a volume of 0..100 and an end-of-media callback driven by polling.
//
// Nothing of the game makes one: the game's music goes through the streaming sound manager. The owner calls Poll
// regularly; when a poll finds the end of the media reached it calls gMediaEndCallback, and again on every later
// poll until the media is closed or moved back. COM is joined by the constructor and left by the destructor, on
// the owner's thread.
#pragma once

#include <cstdint>

#include "platform/dshow.h"

class TMediaPlayer;
using TMediaEndCallback = void (*)(TMediaPlayer* player);
// Set by every constructor.
extern TMediaEndCallback gMediaEndCallback;

class TMediaPlayer {
 public:
  // Stores the callback in gMediaEndCallback, then Probe.
  explicit TMediaPlayer(TMediaEndCallback endCallback);
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;
  // Teardown.
  ~TMediaPlayer();

  // Joins COM and makes (and at once releases) a filter graph: whether DirectShow is usable.
  plat::HRESULT Probe();
  // Close, then leaves COM.
  void Teardown();

  // Renders the file, ready to play but not started: loaded (1 or 0). Any failure leaves the player not loaded.
  std::int32_t Open(const char* file);
  // Not loaded; the graph stopped and every interface released.
  void Close();

  // Play, Pause and Stop act only when loaded and not suspended.
  void Play();
  void Run();
  void Pause();
  void Stop();
  // Reads the position; calls gMediaEndCallback when duration > 0, position > 0 and position >= duration.
  void Poll();

  std::int32_t GetVolume() const { return volume; }
  // 0..100 (clamped); the graph plays at (volume - 100) x 50 hundredths of a decibel.
  void SetVolume(std::int32_t value);
  std::int32_t IsSuspended() const { return suspended; }
  // Stop, then Play, Pause and Stop are ignored until Unsuspend.
  void Suspend();
  void Unsuspend() { suspended = 0; }

  static plat::LONG GraphVolume(std::int32_t volume) { return (volume - 100) * 50; }

  plat::IGraphBuilder* graph = nullptr;
  plat::IMediaControl* control = nullptr;
  plat::IMediaPosition* mediaPosition = nullptr;
  plat::IBasicAudio* audio = nullptr;
  std::int32_t suspended = 0;
  std::int32_t loaded = 0;
  std::int32_t volume = 100;
  float duration = 0.0f;  // seconds; -1 while a file is being opened
  float position = 0.0f;  // seconds, as read by the last poll; -1 while opening, 0 after a successful open
};
