// DirectShow as sound/'s media player uses it: a filter graph (made with CoCreateInstance of CLSID_FilterGraph,
// platform/com.h) that renders one sound file, and its control, position and audio interfaces.
//
// The graph renders what the layer itself can play: RIFF/WAVE files of 8 or 16-bit PCM and Ogg Vorbis streams (the
// first logical bitstream), of 1 or 2 channels at 100..100000 Hz, recognised by their content, whatever their
// name. The whole sound is decoded when the file is rendered, into a buffer of the graph's own DirectSound device,
// so positions follow the output exactly, on the virtual clock too. Positions and the duration are in seconds.
// At the end of the media the graph stays running and its position stays at the duration until it is moved back;
// Stop, like Pause, keeps the position. A graph is used from one thread at a time.
#pragma once

#include "platform/com.h"
#include "platform/wide_text.h"
#include "platform/win_types.h"

namespace plat {

using REFTIME = double;
using OAFilterState = LONG;
constexpr OAFilterState State_Stopped = 0;
constexpr OAFilterState State_Paused = 1;
constexpr OAFilterState State_Running = 2;

constexpr HRESULT VFW_E_NOT_FOUND = MakeHResult(0x80040216u);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = MakeHResult(0x8004022Fu);
constexpr HRESULT VFW_E_NO_AUDIO_HARDWARE = MakeHResult(0x80040256u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = MakeHResult(0x80040265u);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);

// {E436EBB3-524F-11CE-9F53-0020AF0BA770}
inline constexpr CLSID CLSID_FilterGraph = {
    0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// {56A868A9-0AD4-11CE-B03A-0020AF0BA770}
inline constexpr IID IID_IGraphBuilder = {
    0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// {56A868B1-0AD4-11CE-B03A-0020AF0BA770}
inline constexpr IID IID_IMediaControl = {
    0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// {56A868B2-0AD4-11CE-B03A-0020AF0BA770}
inline constexpr IID IID_IMediaPosition = {
    0x56A868B2, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// {56A868B3-0AD4-11CE-B03A-0020AF0BA770}
inline constexpr IID IID_IBasicAudio = {
    0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

struct IGraphBuilder : IUnknown {
  // One file a graph; playList must be null. Fails with VFW_E_NOT_FOUND (no such file), VFW_E_UNSUPPORTED_STREAM
  // (a file of another kind, or a sound this layer cannot play), VFW_E_INVALID_FILE_FORMAT (a damaged file),
  // VFW_E_NO_AUDIO_HARDWARE (no output to play it on), E_UNEXPECTED (a file was rendered already).
  virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
};

// Before a file is rendered the state changes but nothing plays.
struct IMediaControl : IUnknown {
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT GetState(LONG timeoutMs, OAFilterState* state) = 0;
};

// E_NOTIMPL before a file is rendered.
struct IMediaPosition : IUnknown {
  virtual HRESULT get_Duration(REFTIME* length) = 0;
  // Clamped to 0..the duration; the end itself counts as the end of the media.
  virtual HRESULT put_CurrentPosition(REFTIME time) = 0;
  virtual HRESULT get_CurrentPosition(REFTIME* time) = 0;
};

// Hundredths of a decibel, -10000 (silence) to 0 (full); E_NOTIMPL before a file is rendered.
struct IBasicAudio : IUnknown {
  virtual HRESULT put_Volume(LONG volume) = 0;
  virtual HRESULT get_Volume(LONG* volume) = 0;
};

}  // namespace plat
