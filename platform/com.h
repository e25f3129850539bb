// COM as sound/'s media player uses it: a thread joins COM with CoInitialize (and leaves with as many
// CoUninitialize calls), and makes objects by class id with CoCreateInstance.
//
// The only class is DirectShow's filter graph (CLSID_FilterGraph, platform/dshow.h), served in-process. Objects
// keep working after their thread has left COM; only the making of new ones needs it joined.
#pragma once

#include "platform/win_types.h"

namespace plat {

using CLSID = GUID;
using REFCLSID = const CLSID&;

constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// S_OK when the calling thread joins, S_FALSE when it had joined already (each call still wants its
// CoUninitialize); E_INVALIDARG unless reserved is null.
HRESULT CoInitialize(LPVOID reserved);
// Balances one CoInitialize of the calling thread; nothing when there is none left.
void CoUninitialize();

// CO_E_NOTINITIALIZED when the calling thread has not joined; CLASS_E_NOAGGREGATION for an outer object;
// REGDB_E_CLASSNOTREG for an unknown class or a context without CLSCTX_INPROC_SERVER; E_NOINTERFACE when the
// object does not offer iid. *out is null on every failure.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* out);

}  // namespace plat
