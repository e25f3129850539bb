// Program resources: named blobs of bytes looked up by module, name and type, as the original platform found them
// in a program's resource section (sound/'s WAV buffer functions look up resources of type "WAV").
//
// Linux programs carry no resource section, so a program registers its resources here at start (tests register
// the bytes they need). A name or a type is a string, compared without regard to ASCII case, or an integer id made
// with MAKEINTRESOURCEA. The table keeps its own copy of the bytes; handles and pointers of a resource stay valid
// until it is unregistered, as those of a module stay valid until it is unloaded. Safe to call from any thread.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace plat {

struct ResourceObject;
using HRSRC = ResourceObject*;
using HGLOBAL = void*;

// An integer id in place of a name or a type: a "pointer" below 0x10000.
inline LPSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// Null module: the program itself. Null when no resource of that name and type is registered for the module.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// The resource's data handle; null for a null resource.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The first byte of the data; null for a null handle.
LPVOID LockResource(HGLOBAL data);
// The data's length in bytes; 0 for a null resource.
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Registers a copy of size bytes (size may be 0, data then null) under module, name and type. 0 when a name or
// type is null or an empty string, data is null with a size, or that module already has a resource of that name
// and type.
BOOL RegisterResource(HMODULE module, LPCSTR name, LPCSTR type, LPCVOID data, DWORD size);
// Removes it; its handles and data pointers die with it. 0 when there is no such resource.
BOOL UnregisterResource(HMODULE module, LPCSTR name, LPCSTR type);

}  // namespace plat
