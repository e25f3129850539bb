// Mixing cost of the platform's software mixer against SDL2 doing the same sum in the same run.
//
// 32 looping voices of mixed rates (11025, 22050, 44100, 48000 Hz), channel counts, volumes and pans make 10 s of
// 44100 Hz stereo output, pulled 1024 frames at a time as the SDL callback does. Two baselines:
//   SdlStreamAndMix  SDL_AudioStream resamples each voice to 44100 Hz stereo, SDL_MixAudioFormat sums it with the
//                    voice's volume (SDL cannot pan there): the same work as our mixer.
//   SdlMixOnly       the voices already converted outside the timing; only SDL_MixAudioFormat's sum is timed.
// The figures printed at the end are CPU milliseconds per second of output, the ratios to the baselines, the mixer's
// kernel set and whether the goal holds: under 2 ms, and no slower than SDL's sum alone.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/backend.h"
#include "platform/dsound.h"
#include "platform/sound_hooks.h"

namespace {

using namespace plat;

constexpr int kVoices = 32;
constexpr int kSeconds = 10;
constexpr int kChunkFrames = 1024;
constexpr int kOutputFrames = 44100 * kSeconds;

struct VoiceSpec {
  DWORD rate;
  WORD channels;
  LONG volume;
  LONG pan;
  std::vector<std::int16_t> samples;  // two seconds, interleaved
};

std::vector<VoiceSpec> MakeSpecs() {
  const DWORD rates[] = {11025, 22050, 44100, 48000};
  std::vector<VoiceSpec> specs;
  for (int i = 0; i < kVoices; ++i) {
    VoiceSpec v{rates[i % 4], static_cast<WORD>(1 + (i / 4) % 2), -100 * (i % 16), -3000 + 200 * i, {}};
    const DWORD frames = v.rate * 2;
    const double hz = 110.0 * (1 + i);
    for (DWORD f = 0; f < frames; ++f)
      for (int c = 0; c < v.channels; ++c)
        v.samples.push_back(static_cast<std::int16_t>(3000 * std::sin(2 * std::numbers::pi * hz * f / v.rate + c)));
    specs.push_back(std::move(v));
  }
  return specs;
}

const std::vector<VoiceSpec>& Specs() {
  static const std::vector<VoiceSpec> specs = MakeSpecs();
  return specs;
}

WAVEFORMATEX Pcm(DWORD rate, WORD channels) {
  const WORD align = static_cast<WORD>(channels * 2);
  return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, 16, 0};
}

void BM_PlatformMixer(benchmark::State& state) {
  IDirectSound* ds = nullptr;
  if (DirectSoundCreate(nullptr, &ds, nullptr) != DS_OK) {
    state.SkipWithError("no sound device");
    return;
  }
  std::vector<IDirectSoundBuffer*> buffers;
  for (const VoiceSpec& v : Specs()) {
    WAVEFORMATEX format = Pcm(v.rate, v.channels);
    const DWORD bytes = static_cast<DWORD>(v.samples.size() * 2);
    DSBUFFERDESC desc{DSBUFFERDESC_CLASSIC_SIZE,
                      DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME,
                      bytes, 0, &format, {}};
    IDirectSoundBuffer* b = nullptr;
    ds->CreateSoundBuffer(&desc, &b, nullptr);
    void* p = nullptr;
    DWORD n = 0;
    b->Lock(0, bytes, &p, &n, nullptr, nullptr, 0);
    std::memcpy(p, v.samples.data(), n);
    b->Unlock(p, n, nullptr, 0);
    b->SetVolume(v.volume);
    b->SetPan(v.pan);
    b->Play(0, 0, DSBPLAY_LOOPING);
    buffers.push_back(b);
  }
  std::vector<std::int16_t> out(2 * kChunkFrames);
  for (auto _ : state) {
    for (int done = 0; done < kOutputFrames; done += kChunkFrames) test::PullAudioFrames(out);
    benchmark::DoNotOptimize(out.data());
  }
  for (IDirectSoundBuffer* b : buffers) b->Release();
  ds->Release();
}

int SdlVolume(LONG hundredthsDb) {
  return static_cast<int>(std::lround(SDL_MIX_MAXVOLUME * std::pow(10.0, hundredthsDb / 2000.0)));
}

void BM_SdlStreamAndMix(benchmark::State& state) {
  struct Voice {
    SDL_AudioStream* stream;
    const VoiceSpec* spec;
    std::size_t next = 0;  // next sample to put
  };
  std::vector<Voice> voices;
  for (const VoiceSpec& v : Specs())
    voices.push_back({SDL_NewAudioStream(AUDIO_S16LSB, v.channels, static_cast<int>(v.rate), AUDIO_S16LSB, 2, 44100),
                      &v});
  constexpr int kChunkBytes = kChunkFrames * 4;
  std::vector<Uint8> out(kChunkBytes), converted(kChunkBytes);
  for (auto _ : state) {
    for (int done = 0; done < kOutputFrames; done += kChunkFrames) {
      std::fill(out.begin(), out.end(), 0);
      for (Voice& v : voices) {
        const std::vector<std::int16_t>& s = v.spec->samples;
        while (SDL_AudioStreamAvailable(v.stream) < kChunkBytes) {
          const std::size_t count = std::min<std::size_t>(s.size() - v.next, 512 * v.spec->channels);
          SDL_AudioStreamPut(v.stream, s.data() + v.next, static_cast<int>(count * 2));
          v.next = (v.next + count) % s.size();
        }
        SDL_AudioStreamGet(v.stream, converted.data(), kChunkBytes);
        SDL_MixAudioFormat(out.data(), converted.data(), AUDIO_S16LSB, kChunkBytes, SdlVolume(v.spec->volume));
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  for (Voice& v : voices) SDL_FreeAudioStream(v.stream);
}

void BM_SdlMixOnly(benchmark::State& state) {
  // Every voice converted once to 44100 Hz stereo, outside the timing.
  std::vector<std::vector<Uint8>> converted;
  for (const VoiceSpec& v : Specs()) {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16LSB, v.channels, static_cast<int>(v.rate), AUDIO_S16LSB,
                                                 2, 44100);
    SDL_AudioStreamPut(stream, v.samples.data(), static_cast<int>(v.samples.size() * 2));
    SDL_AudioStreamFlush(stream);
    std::vector<Uint8> all(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    SDL_AudioStreamGet(stream, all.data(), static_cast<int>(all.size()));
    SDL_FreeAudioStream(stream);
    all.resize(all.size() / 4 * 4);
    converted.push_back(std::move(all));
  }
  constexpr int kChunkBytes = kChunkFrames * 4;
  std::vector<std::size_t> at(converted.size(), 0);
  std::vector<Uint8> out(kChunkBytes);
  for (auto _ : state) {
    for (int done = 0; done < kOutputFrames; done += kChunkFrames) {
      std::fill(out.begin(), out.end(), 0);
      for (std::size_t i = 0; i < converted.size(); ++i) {
        const std::vector<Uint8>& c = converted[i];
        std::size_t filled = 0;
        while (filled < static_cast<std::size_t>(kChunkBytes)) {
          const std::size_t n = std::min<std::size_t>(kChunkBytes - filled, c.size() - at[i]);
          SDL_MixAudioFormat(out.data() + filled, c.data() + at[i], AUDIO_S16LSB, static_cast<Uint32>(n),
                             SdlVolume(Specs()[i].volume));
          filled += n;
          at[i] = (at[i] + n) % c.size();
        }
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
}

BENCHMARK(BM_PlatformMixer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlStreamAndMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlMixOnly)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU time per iteration (10 s of output) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        cpuMs[run.run_name.function_name] = run.GetAdjustedCPUTime();
  }
  std::map<std::string, double> cpuMs;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!plat::StartBackend(plat::BackendKind::Headless)) return 2;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  plat::StopBackend();
  auto perSecond = [&](const char* name) { return reporter.cpuMs.count(name) ? reporter.cpuMs[name] / kSeconds : 0; };
  const double ours = perSecond("BM_PlatformMixer");
  const double stream = perSecond("BM_SdlStreamAndMix");
  const double mixOnly = perSecond("BM_SdlMixOnly");
  std::printf("\nCPU per second of output, %d voices:\n", kVoices);
  std::printf("  platform mixer      %.3f ms\n", ours);
  std::printf("  SDL stream + mix    %.3f ms  (ratio platform / SDL: %.2f)\n", stream, stream > 0 ? ours / stream : 0);
  std::printf("  SDL mix only        %.3f ms  (ratio platform / SDL: %.2f)\n", mixOnly,
              mixOnly > 0 ? ours / mixOnly : 0);
  if (ours > 0 && mixOnly > 0) {
    std::printf("  kernels %s; goal (under 2 ms, no slower than SDL mix only): %s\n",
                plat::audio::BestMixKernels().name, ours < 2.0 && ours <= mixOnly ? "met" : "NOT met");
  }
  return 0;
}
