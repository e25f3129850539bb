/*
 * Plays one media file through a DirectShow filter graph that is built anew by each Open and
 * released by Close. The loaded flag is the gate: the transport calls, Poll and the graph side of
 * SetVolume touch the interfaces only while it is set. The end callback is a single global, so
 * with several players the callback of the last one constructed serves them all.
 */
#include "sound/media_player.h"

#include <algorithm>

#include "platform/com.h"
#include "platform/wide_text.h"

TMediaEndCallback gMediaEndCallback = nullptr;

namespace {

// Takes the pointer by reference so that it is null afterwards, which makes a repeated Close
// harmless.
template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace

TMediaPlayer::TMediaPlayer(TMediaEndCallback endCallback) {
  gMediaEndCallback = endCallback;
  Probe();
}

TMediaPlayer::~TMediaPlayer() { Teardown(); }

plat::HRESULT TMediaPlayer::Probe() {
  // CoInitialize is counted per thread, and Teardown leaves only once, so an extra call of Probe
  // adds a join that Teardown does not undo.
  plat::CoInitialize(nullptr);
  plat::IGraphBuilder* probe = nullptr;
  const plat::HRESULT result = plat::CoCreateInstance(plat::CLSID_FilterGraph, nullptr, plat::CLSCTX_INPROC_SERVER,
                                                      plat::IID_IGraphBuilder, reinterpret_cast<void**>(&probe));
  if (probe != nullptr) probe->Release();
  return result;
}

void TMediaPlayer::Teardown() {
  // The interfaces have to be released while COM is still joined, hence Close first.
  Close();
  plat::CoUninitialize();
}

std::int32_t TMediaPlayer::Open(const char* file) {
  loaded = 0;
  Close();
  if (plat::SUCCEEDED(plat::CoCreateInstance(plat::CLSID_FilterGraph, nullptr, plat::CLSCTX_INPROC_SERVER,
                                             plat::IID_IGraphBuilder, reinterpret_cast<void**>(&graph)))) {
    graph->QueryInterface(plat::IID_IMediaControl, reinterpret_cast<void**>(&control));
    graph->QueryInterface(plat::IID_IMediaPosition, reinterpret_cast<void**>(&mediaPosition));
    graph->QueryInterface(plat::IID_IBasicAudio, reinterpret_cast<void**>(&audio));
  }
  // One test covers all the failures above: Close left the four pointers null, and a step that
  // fails leaves its own pointer null.
  if (graph == nullptr || control == nullptr || mediaPosition == nullptr || audio == nullptr) {
    Close();
    return loaded;
  }
  plat::WCHAR name[plat::MAX_PATH];
  // A name that does not convert (too long, or none) is rendered as no name at all, which fails, rather than from
  // a buffer the conversion left unfinished.
  if (plat::MultiByteToWideChar(plat::CP_ACP, 0, file, -1, name, static_cast<int>(plat::MAX_PATH)) == 0) name[0] = 0;
  duration = -1.0f;
  position = -1.0f;
  plat::REFTIME length = 0;
  // The file is rendered first because the graph has no duration or position until then. The
  // stored volume is applied here, since SetVolume only remembers it while nothing is loaded. If a
  // step fails, the interfaces stay until the next Close, but loaded remains 0 and keeps the other
  // methods off them.
  if (plat::SUCCEEDED(graph->RenderFile(name, nullptr)) && plat::SUCCEEDED(mediaPosition->get_Duration(&length)) &&
      plat::SUCCEEDED(mediaPosition->put_CurrentPosition(0)) &&
      plat::SUCCEEDED(audio->put_Volume(GraphVolume(volume)))) {
    duration = static_cast<float>(length);
    position = 0.0f;
    loaded = 1;
  }
  return loaded;
}

void TMediaPlayer::Close() {
  loaded = 0;
  if (control != nullptr) control->Stop();
  ReleaseInterface(audio);
  ReleaseInterface(mediaPosition);
  ReleaseInterface(control);
  ReleaseInterface(graph);
}

void TMediaPlayer::Play() { Run(); }

void TMediaPlayer::Run() {
  if (loaded != 0 && suspended == 0) control->Run();
}

void TMediaPlayer::Pause() {
  if (loaded != 0 && suspended == 0) control->Pause();
}

void TMediaPlayer::Stop() {
  if (loaded != 0 && suspended == 0) control->Stop();
}

void TMediaPlayer::Poll() {
  if (loaded == 0) return;
  plat::REFTIME now = 0;
  if (plat::SUCCEEDED(mediaPosition->get_CurrentPosition(&now))) position = static_cast<float>(now);
  // If the read above failed, the previous position is compared again. The callback comes last, so
  // it may close the player or open another file.
  if (duration > 0.0f && position > 0.0f && position >= duration && gMediaEndCallback != nullptr)
    gMediaEndCallback(this);
}

void TMediaPlayer::SetVolume(std::int32_t value) {
  if (value == volume) return;
  // The stored value is 0 to 100, which GraphVolume maps to -5000 to 0; 50 gives -2500.
  volume = std::clamp(value, 0, 100);
  if (loaded != 0) audio->put_Volume(GraphVolume(volume));
}

void TMediaPlayer::Suspend() {
  // Stop has to come before the flag, because it is ignored once the player is suspended.
  Stop();
  suspended = 1;
}
