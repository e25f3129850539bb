// Wide (UTF-16) text as the original platform's wide-character calls take it; the DirectShow stand-in's file
// names come this way (sound/'s media player converts its name with MultiByteToWideChar).
//
// The "ANSI" code page of this platform is UTF-8, the encoding of Linux file names. A byte that is not part of
// valid UTF-8 becomes a lone low surrogate (U+DC80 + byte), so that any name converts back to the very same bytes.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace plat {

using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_PRECOMPOSED = 0x00000001;

// text of textLength bytes (-1: up to and including its NUL) into at most wideLength units of wide. Answers the
// units written (the NUL included when it was part of the input), or with wideLength 0 the units needed; 0 on
// failure: null text, a code page other than CP_ACP or CP_UTF8, a flag other than MB_PRECOMPOSED, or too little
// room (nothing useful is left in wide then).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int textLength, LPWSTR wide, int wideLength);

namespace detail {
// The inverse within the layer, up to the first NUL: false for a surrogate that neither pairs nor stands for a byte.
bool WideToUtf8(LPCWSTR wide, std::string& out);
}  // namespace detail

}  // namespace plat
