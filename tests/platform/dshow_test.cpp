// COM and the DirectShow filter graph: joining COM per thread, making the graph, one object behind its four
// interfaces, the files it renders and refuses, and the position, end and volume of the sound it plays on the
// null output and the virtual clock.
#include "platform/dshow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/com.h"
#include "platform/dsound.h"
#include "platform/headless.h"
#include "platform/sound_hooks.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace plat {
namespace {

using qbtest::Chunk;
using qbtest::Riff;
using qbtest::U16;
using qbtest::U32;
using qbtest::WaveFormat;

// Mono 16-bit frames of one value.
std::string Wav(std::uint32_t rate, std::size_t frames, std::int16_t value = 8000) {
  std::string data;
  // The cast keeps the sample's bit pattern, so a negative value such as -1 goes into the file as
  // 0xFFFF.
  for (std::size_t i = 0; i < frames; ++i) data += U16(static_cast<std::uint16_t>(value));
  return Riff(Chunk("fmt ", WaveFormat(1, 1, rate, 16)) + Chunk("data", data));
}

std::u16string Wide(const std::string& path) {
  // A source length of -1 makes MultiByteToWideChar convert the terminating null as well, so the
  // buffer needs one unit more than the path has bytes.
  std::u16string wide(path.size() + 1, u'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  // The returned count includes the terminator, which is cut off here: "a.wav" gives 6 and becomes
  // 5 units. A failed conversion returns 0 and leaves an empty string, without the wrap that 0 - 1
  // would cause.
  wide.resize(n > 0 ? static_cast<std::size_t>(n) - 1 : 0);
  return wide;
}

// Keeps the test's thread joined to COM for the length of one test. A derived fixture has to call
// this SetUp before it makes objects and this TearDown after it has released them.
class ComTest : public testing::Test {
 protected:
  // S_OK means this was the thread's first join. S_FALSE would mean that an earlier test on the
  // same thread left its join standing.
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }
};

// A plain TEST without the fixture, because the thread must start out not joined.
TEST(ComJoinTest, EachThreadJoinsAndLeavesByCountBeforeItMakesObjects) {
  // The non-null start value lets the check after the call show that a failed creation clears the
  // pointer.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &out),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(out, nullptr);
  // The reserved argument must be null. The refused call must not count as a join either, or the
  // next call would return S_FALSE.
  EXPECT_EQ(CoInitialize(reinterpret_cast<void*>(4)), E_INVALIDARG);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // The second join raises the count to 2 and so needs its own CoUninitialize.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);

  HRESULT elsewhere = S_OK;
  // The new thread never joins, while this one holds two joins at that moment. Waiting for it
  // before reading the result makes the plain captured variable enough.
  std::thread([&elsewhere] {
    void* other = nullptr;
    elsewhere = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &other);
  }).join();
  EXPECT_EQ(elsewhere, CO_E_NOTINITIALIZED) << "joining is per thread";

  // Takes the count from 2 to 1, so creation must still work. The next CoUninitialize brings it to
  // 0.
  CoUninitialize();
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &out), S_OK);
  static_cast<IGraphBuilder*>(out)->Release();
  CoUninitialize();
  CoUninitialize();  // one too many does nothing
  // Creation fails again as it did at the start, so the surplus CoUninitialize has not left the
  // thread counted as joined.
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &out),
            CO_E_NOTINITIALIZED);
}

TEST_F(ComTest, OnlyTheInProcessFilterGraphIsMadeAndOnlyWithItsInterfaces) {
  const CLSID unknown = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
  IUnknown* outer = reinterpret_cast<IUnknown*>(std::uintptr_t{16});
  // The class and interface ids are held by reference, so whatever they refer to, the local
  // unknown included, must outlive the table.
  const struct {
    const char* what;
    const CLSID& clsid;
    IUnknown* outer;
    DWORD context;
    const IID& iid;
    HRESULT result;
  } cases[] = {
      {"graph builder", CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, S_OK},
      {"media control", CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IMediaControl,
       S_OK},
      {"unknown", CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, S_OK},
      {"another class", unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, REGDB_E_CLASSNOTREG},
      {"out of process", CLSID_FilterGraph, nullptr, CLSCTX_LOCAL_SERVER, IID_IGraphBuilder, REGDB_E_CLASSNOTREG},
      {"aggregated", CLSID_FilterGraph, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, CLASS_E_NOAGGREGATION},
      {"a sound interface", CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectSoundBuffer,
       E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    // Starts non-null, so a refused case passes only if the call itself writes null.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, c.context, c.iid, &out), c.result) << c.what;
    EXPECT_EQ(out != nullptr, c.result == S_OK) << c.what;
    // Every COM interface begins with the methods of IUnknown, so the reference can be dropped
    // without knowing which interface the case asked for.
    if (out != nullptr) static_cast<IUnknown*>(out)->Release();
  }
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
}

// Holds one filter graph through four interface pointers, each with a reference of its own. No
// file is rendered yet, so each test starts from an empty, stopped graph.
class FilterGraphTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_EQ(graph->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&position)), S_OK);
    ASSERT_EQ(graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)), S_OK);
  }
  void TearDown() override {
    // Null entries are skipped: SetUp may have stopped halfway, or a test may have released a
    // pointer and cleared it. The references go before ComTest leaves COM.
    for (IUnknown* object : std::initializer_list<IUnknown*>{audio, position, control, graph})
      if (object != nullptr) object->Release();
    // Puts back what WithoutAnOutputNothingRenders switches off, so that later tests find an
    // output again.
    test::SetAudioOutputAvailable(true);
    ComTest::TearDown();
  }

  std::string Write(const std::string& name, const std::string& bytes) const {
    dir.write(name, bytes);
    return dir.file(name);
  }
  HRESULT Render(const std::string& path) { return graph->RenderFile(Wide(path).c_str(), nullptr); }
  double Position() const {
    // No valid position is negative, so -1 in a failure message shows that the call wrote nothing.
    REFTIME now = -1;
    EXPECT_EQ(position->get_CurrentPosition(&now), S_OK);
    return now;
  }
  OAFilterState State() const {
    OAFilterState state = -1;
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    return state;
  }
  // What the null output mixed while ms of virtual time passed, left channel.
  static std::vector<std::int16_t> Listen(DWORD ms) {
    // The capture must start before the clock moves, because the mixing to be heard happens while
    // virtual time advances.
    test::StartAudioCapture();
    headless::AdvanceTime(ms);
    const std::vector<std::int16_t> stereo = test::TakeAudioCapture();
    std::vector<std::int16_t> left;
    // The capture interleaves left and right, so the even indexes are the left channel: L0 R0 L1
    // R1 becomes L0 L1.
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
  }

  qbtest::TempDir dir;
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IMediaPosition* position = nullptr;
  IBasicAudio* audio = nullptr;
};

// COM identifies an object by its IUnknown pointer, so asking two different interfaces for it must
// give the same address.
TEST_F(FilterGraphTest, OneObjectBehindAllFourInterfacesWithOneCount) {
  IUnknown* fromGraph = nullptr;
  IUnknown* fromAudio = nullptr;
  ASSERT_EQ(graph->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromGraph)), S_OK);
  ASSERT_EQ(audio->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromAudio)), S_OK);
  EXPECT_EQ(fromGraph, fromAudio);
  fromGraph->Release();
  fromAudio->Release();
  // The graph's own reference goes; the others keep the object alive.
  graph->Release();
  // Cleared so that TearDown does not release the same reference twice.
  graph = nullptr;
  EXPECT_EQ(control->Run(), S_OK);
  EXPECT_EQ(State(), State_Running);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(control->QueryInterface(IID_IDirectSound3DBuffer, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
}

// State changes work on an empty graph, while position and volume calls answer E_NOTIMPL until
// there is media to apply them to.
TEST_F(FilterGraphTest, NothingToPositionOrHearBeforeAFileIsRendered) {
  REFTIME t = 0;
  LONG volume = 0;
  EXPECT_EQ(position->get_Duration(&t), E_NOTIMPL);
  EXPECT_EQ(position->get_CurrentPosition(&t), E_NOTIMPL);
  EXPECT_EQ(position->put_CurrentPosition(0), E_NOTIMPL);
  EXPECT_EQ(audio->put_Volume(0), E_NOTIMPL);
  EXPECT_EQ(audio->get_Volume(&volume), E_NOTIMPL);
  EXPECT_EQ(control->Pause(), S_OK);
  EXPECT_EQ(State(), State_Paused);
  EXPECT_EQ(test::PlayingVoiceCount(), 0u);
}

TEST_F(FilterGraphTest, RendersPlayableWavAndOggFilesAndRefusesEveryOtherFile) {
  const std::string fmt = Chunk("fmt ", WaveFormat(1, 1, 22050, 16));
  // 200 bytes are 100 frames in the 16-bit mono format above.
  const std::string data = Chunk("data", std::string(200, '\x10'));
  // Content that is no known sound, or a format that cannot be played, gives
  // VFW_E_UNSUPPORTED_STREAM; a RIFF file with missing or broken chunks gives
  // VFW_E_INVALID_FILE_FORMAT. Names do not decide, as the WAV called .ogg shows. Nine bytes of
  // 8-bit stereo make four frames with one byte left over, and cut_data claims 100000 bytes but
  // plays the 64 it has. One byte of 16-bit mono is no whole frame. The size 0xFFFFFFF0 would wrap
  // a 32-bit offset once 16 is added.
  const struct {
    const char* name;
    std::string bytes;
    HRESULT result;
  } cases[] = {
      {"mono16.wav", Wav(22050, 100), S_OK},
      {"stereo8.wav", Riff(Chunk("fmt ", WaveFormat(1, 2, 8000, 8)) + Chunk("data", std::string(9, '\x80'))), S_OK},
      {"data_first.wav", Riff(data + fmt), S_OK},
      {"named_as_ogg.ogg", Wav(22050, 10), S_OK},
      {"one_byte.wav", Riff(Chunk("fmt ", WaveFormat(1, 1, 8000, 8)) + Chunk("data", "\x90")), S_OK},
      {"cut_data.wav", Riff(fmt + "data" + U32(100000) + std::string(64, '\x01')), S_OK},
      {"text.txt", "just some words", VFW_E_UNSUPPORTED_STREAM},
      {"empty.wav", "", VFW_E_UNSUPPORTED_STREAM},
      {"float.wav", Riff(Chunk("fmt ", WaveFormat(3, 1, 22050, 32)) + data), VFW_E_UNSUPPORTED_STREAM},
      {"24bit.wav", Riff(Chunk("fmt ", WaveFormat(1, 1, 22050, 24)) + data), VFW_E_UNSUPPORTED_STREAM},
      {"surround.wav", Riff(Chunk("fmt ", WaveFormat(1, 6, 22050, 16)) + data), VFW_E_UNSUPPORTED_STREAM},
      {"too_fast.wav", Riff(Chunk("fmt ", WaveFormat(1, 1, 192000, 16)) + data), VFW_E_UNSUPPORTED_STREAM},
      {"no_data.wav", Riff(fmt), VFW_E_INVALID_FILE_FORMAT},
      {"no_fmt.wav", Riff(data), VFW_E_INVALID_FILE_FORMAT},
      {"short_fmt.wav", Riff(Chunk("fmt ", WaveFormat(1, 1, 22050, 16).substr(0, 14)) + data),
       VFW_E_INVALID_FILE_FORMAT},
      {"no_frames.wav", Riff(fmt + Chunk("data", "\x01")), VFW_E_INVALID_FILE_FORMAT},
      {"header_only.wav", "RIFF" + U32(4) + "WAVE", VFW_E_INVALID_FILE_FORMAT},
      {"huge_chunk.wav", Riff("junk" + U32(0xFFFFFFF0u) + fmt + data), VFW_E_INVALID_FILE_FORMAT},
      {"not_vorbis.ogg", "OggS" + std::string(60, '\0'), VFW_E_UNSUPPORTED_STREAM},
  };
  for (const auto& c : cases) {
    // Each case needs a new graph, because a graph that has rendered one file refuses the next
    // with E_UNEXPECTED.
    IGraphBuilder* fresh = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&fresh)),
              S_OK);
    // The temporary wide string lives until the end of the full expression, so the pointer from
    // c_str() stays valid during the call.
    EXPECT_EQ(fresh->RenderFile(Wide(Write(c.name, c.bytes)).c_str(), nullptr), c.result) << c.name;
    fresh->Release();
  }
  EXPECT_EQ(test::PlayingVoiceCount(), 0u);
}

TEST_F(FilterGraphTest, RenderFileFindsNamesWithoutRegardToCaseOnceAGraph) {
  // Stored with capitals and asked for in lower case below.
  Write("Music.WAV", Wav(22050, 100));
  EXPECT_EQ(Render(dir.file("missing.wav")), VFW_E_NOT_FOUND);
  EXPECT_EQ(graph->RenderFile(u"", nullptr), VFW_E_NOT_FOUND);
  EXPECT_EQ(graph->RenderFile(nullptr, nullptr), E_POINTER);
  // The file exists, so the non-null play list alone can cause the refusal.
  EXPECT_EQ(graph->RenderFile(Wide(dir.file("music.wav")).c_str(), u"list"), E_INVALIDARG);
  // Succeeds after four refusals, so a failed RenderFile does not use up the graph's one file.
  EXPECT_EQ(Render(dir.file("music.wav")), S_OK);
  EXPECT_EQ(Render(dir.file("music.wav")), E_UNEXPECTED);
}

TEST_F(FilterGraphTest, WithoutAnOutputNothingRenders) {
  test::SetAudioOutputAvailable(false);
  EXPECT_EQ(Render(Write("tone.wav", Wav(22050, 100))), VFW_E_NO_AUDIO_HARDWARE);
  REFTIME t = 0;
  // The failed render leaves the graph as it was before, with nothing to measure.
  EXPECT_EQ(position->get_Duration(&t), E_NOTIMPL);
}

TEST_F(FilterGraphTest, PositionFollowsTheOutputThroughPauseStopAndSeeks) {
  // 44100 frames at 44100 Hz last one second, and the waits below are whole frames: 250 ms is
  // 11025 frames, or 0.25 s.
  ASSERT_EQ(Render(Write("second.wav", Wav(44100, 44100))), S_OK);
  REFTIME duration = 0;
  ASSERT_EQ(position->get_Duration(&duration), S_OK);
  EXPECT_DOUBLE_EQ(duration, 1.0);
  EXPECT_EQ(State(), State_Stopped);
  headless::AdvanceTime(100);
  EXPECT_DOUBLE_EQ(Position(), 0.0) << "rendered, not started";

  ASSERT_EQ(control->Run(), S_OK);
  headless::AdvanceTime(250);
  EXPECT_DOUBLE_EQ(Position(), 0.25);
  ASSERT_EQ(control->Pause(), S_OK);
  // Time that passes while paused must not count, so the position stays at 0.25 and the next run
  // goes on from there.
  headless::AdvanceTime(250);
  EXPECT_DOUBLE_EQ(Position(), 0.25);
  ASSERT_EQ(control->Run(), S_OK);
  headless::AdvanceTime(250);
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_DOUBLE_EQ(Position(), 0.5) << "stopping keeps the position";
  EXPECT_EQ(State(), State_Stopped);

  // A seek on a stopped graph shows at once and is where the next Run starts.
  ASSERT_EQ(position->put_CurrentPosition(0.1), S_OK);
  EXPECT_DOUBLE_EQ(Position(), 0.1);
  ASSERT_EQ(control->Run(), S_OK);
  headless::AdvanceTime(100);
  EXPECT_DOUBLE_EQ(Position(), 0.2);
  // 0.75 s is frame 33075. Another 100 ms adds 4410 frames, and 37485 / 44100 is 0.85.
  ASSERT_EQ(position->put_CurrentPosition(0.75), S_OK);
  headless::AdvanceTime(100);
  EXPECT_DOUBLE_EQ(Position(), 0.85) << "a seek while running plays on from there";

  // NaN compares false with any bound, so it cannot be clamped like the values below and is
  // refused instead.
  EXPECT_EQ(position->put_CurrentPosition(std::nan("")), E_INVALIDARG);
  // A negative time is accepted and clamped to the start.
  ASSERT_EQ(position->put_CurrentPosition(-3), S_OK);
  EXPECT_DOUBLE_EQ(Position(), 0.0);
}

TEST_F(FilterGraphTest, AtTheEndThePositionStaysAtTheDurationUntilMovedBack) {
  ASSERT_EQ(Render(Write("tenth.wav", Wav(44100, 4410))), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  // The file has 4410 frames, or 0.1 s, so 150 ms runs 50 ms past its end.
  headless::AdvanceTime(150);
  EXPECT_DOUBLE_EQ(Position(), 0.1);
  // Reaching the end does not change the state. A caller has to compare position and duration to
  // notice it.
  EXPECT_EQ(State(), State_Running);
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_EQ(control->Pause(), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  headless::AdvanceTime(150);
  EXPECT_DOUBLE_EQ(Position(), 0.1) << "running again does not start the media over";
  EXPECT_EQ(test::PlayingVoiceCount(), 0u);

  // The graph is still in the running state, so seeking back resumes the sound without another
  // Run: 0.05 + 0.02 is 0.07.
  ASSERT_EQ(position->put_CurrentPosition(0.05), S_OK);
  headless::AdvanceTime(20);
  EXPECT_NEAR(Position(), 0.07, 1e-9);
  ASSERT_EQ(position->put_CurrentPosition(5), S_OK);
  EXPECT_DOUBLE_EQ(Position(), 0.1) << "a seek past the end is the end";
  EXPECT_EQ(test::PlayingVoiceCount(), 0u);
}

TEST_F(FilterGraphTest, PlaysTheFileItselfAtTheGraphVolume) {
  ASSERT_EQ(Render(Write("steady.wav", Wav(44100, 44100, 8000))), S_OK);
  // 1 lies outside the volume range, so reading 0 proves that the call wrote it.
  LONG volume = 1;
  ASSERT_EQ(audio->get_Volume(&volume), S_OK);
  EXPECT_EQ(volume, 0);
  ASSERT_EQ(control->Run(), S_OK);
  // Every frame holds 8000, so the last sample heard can be compared without regard to where in
  // the file it came from.
  EXPECT_EQ(Listen(10).back(), 8000);
  // Volume is in hundredths of a decibel: -600 is -6 dB, a factor of about 0.501, which turns 8000
  // into about 4010.
  ASSERT_EQ(audio->put_Volume(-600), S_OK);
  EXPECT_NEAR(Listen(10).back(), 4000, 40);
  // -100 dB would leave 8000 at 0.08, which is silence in whole samples.
  ASSERT_EQ(audio->put_Volume(-10000), S_OK);
  EXPECT_EQ(Listen(10).back(), 0);
  EXPECT_EQ(audio->put_Volume(1), E_INVALIDARG);
  EXPECT_EQ(audio->put_Volume(-10001), E_INVALIDARG);
  ASSERT_EQ(audio->get_Volume(&volume), S_OK);
  // The two refused values have left the last accepted one in place.
  EXPECT_EQ(volume, -10000);
}

TEST_F(FilterGraphTest, ATinySoundPlaysItsFramesAndEndsOnTime) {
  // One 8-bit frame: shorter than any buffer, the rest of which must be silence and must not count.
  ASSERT_EQ(Render(Write("blip.wav", Riff(Chunk("fmt ", WaveFormat(1, 1, 44100, 8)) + Chunk("data", "\xC0")))), S_OK);
  REFTIME duration = 0;
  ASSERT_EQ(position->get_Duration(&duration), S_OK);
  EXPECT_DOUBLE_EQ(duration, 1.0 / 44100);
  ASSERT_EQ(control->Run(), S_OK);
  const std::vector<std::int16_t> heard = Listen(5);
  // 8-bit samples are unsigned around 128: 0xC0 is 192, and (192 - 128) * 256 is 16384.
  EXPECT_EQ(heard[0], 16384);
  // ASSERT ends the loop at the first wrong sample, where EXPECT would report each one.
  for (std::size_t i = 1; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << i;
  EXPECT_DOUBLE_EQ(Position(), duration);
}

}  // namespace
}  // namespace plat
