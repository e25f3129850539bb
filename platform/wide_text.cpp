/*
 * Converts UTF-8 bytes to UTF-16 units and back, keeping no state between calls. Inbound,
 * MultiByteToWideChar takes one code point at a time from DecodeUtf8 and escapes a single byte
 * whenever that refuses. Outbound, WideToUtf8 joins surrogate pairs, turns escapes back into raw
 * bytes and passes other units to AppendUtf8. Because the decoder rejects encoded surrogates, a
 * lone low surrogate in the converted text can only be an escape.
 */
#include "platform/wide_text.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// ASCII bytes always decode, so only 0x80 to 0xFF are added to this: escapes span U+DC80 to
// U+DCFF.
constexpr char32_t kEscapeBase = 0xDC00;

// The code point of the valid UTF-8 sequence at text[i] (strict: no overlong forms, no surrogates, nothing above
// U+10FFFF), advancing i; false when the bytes there are no such sequence.
bool DecodeUtf8(const unsigned char* text, std::size_t size, std::size_t& i, char32_t& out) {
  const unsigned char lead = text[i];
  int extra;
  char32_t cp;
  char32_t least;
  if (lead < 0x80) {
    out = lead;
    ++i;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return false;
  }
  // The remainder counts the lead byte too: a three-byte lead with two bytes left gives 2 <= 2 and
  // fails before reading past the end.
  if (size - i <= static_cast<std::size_t>(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = text[i + k];
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Catches what the lead byte alone lets through: E0 80 80 yields 0, below 0x800, and ED A0 80
  // yields the surrogate U+D800.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  out = cp;
  i += static_cast<std::size_t>(extra) + 1;
  return true;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int textLength, LPWSTR wide, int wideLength) {
  if (codePage != CP_ACP && codePage != CP_UTF8) return 0;
  if ((flags & ~MB_PRECOMPOSED) != 0) return 0;
  if (text == nullptr || textLength == 0 || textLength < -1 || wideLength < 0) return 0;
  if (wideLength > 0 && wide == nullptr) return 0;
  const std::size_t size = textLength == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(textLength);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);

  std::u16string units;
  for (std::size_t i = 0; i < size;) {
    char32_t cp;
    if (!DecodeUtf8(bytes, size, i, cp)) {
      // Consumes one byte only, so decoding resumes right after it: E2 41 becomes DCE2 0041.
      cp = kEscapeBase + bytes[i];
      ++i;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, giving D83D DE00.
      units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
  }
  if (units.size() > static_cast<std::size_t>(0x7FFFFFFF)) return 0;
  const int needed = static_cast<int>(units.size());
  if (wideLength == 0) return needed;
  if (needed > wideLength) return 0;
  std::copy(units.begin(), units.end(), wide);
  return needed;
}

namespace detail {

bool WideToUtf8(LPCWSTR wide, std::string& out) {
  out.clear();
  if (wide == nullptr) return false;
  for (std::size_t i = 0; wide[i] != 0; ++i) {
    const char32_t unit = wide[i];
    // Looking one unit ahead stays in bounds, since wide[i] is not the NUL.
    if (unit >= 0xD800 && unit <= 0xDBFF && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (wide[i + 1] - 0xDC00), out);
      ++i;
    } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      // Must precede the general surrogate test, whose range includes the escapes.
      out += static_cast<char>(unit - kEscapeBase);
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // out keeps the text converted so far.
      return false;
    } else {
      AppendUtf8(unit, out);
    }
  }
  return true;
}

}  // namespace detail
}  // namespace plat
