// The SDL2 audio output: 44100 Hz, 16-bit little-endian stereo, a callback on SDL's audio thread pulling the
// mixer. SDL converts when the device itself runs another format.
#include <SDL.h>

#include "platform/audio_engine.h"

namespace plat::audio {
namespace {

class SdlOutput final : public Output {
 public:
  explicit SdlOutput(SDL_AudioDeviceID device) : device_(device) {}
  ~SdlOutput() override {
    SDL_CloseAudioDevice(device_);  // returns once the callback has finished
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  static void Pull(void* userdata, Uint8* stream, int len) {
    static_cast<Mixer*>(userdata)->Mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / 4);
  }

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<Output> OpenSdlOutput(Mixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kOutputRate);
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlOutput::Pull;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<SdlOutput>(device);
}

}  // namespace plat::audio
