// Narrow names to UTF-16 and back: UTF-8 in full, bytes that are not UTF-8 carried through unchanged, the
// length rules of MultiByteToWideChar and its refusals.
#include "platform/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace plat {
namespace {

// With length -1 the returned count includes the terminator, which is dropped here. A failure
// becomes a marker text instead of a length of -1.
std::u16string ToWide(const std::string& text) {
  WCHAR wide[64];
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, 64);
  if (n == 0) return u"<failed>";
  return std::u16string(wide, static_cast<std::size_t>(n) - 1);
}

TEST(WideTextTest, NamesConvertToUtf16AndBackToTheSameBytes) {
  // A byte b that is not part of valid UTF-8 becomes the lone low surrogate 0xDC00 + b, so 0xE9
  // gives 0xDCE9. Valid UTF-8 never yields such a unit, which keeps the way back unambiguous. Bad
  // sequences are escaped byte by byte.
  const struct {
    const char* what;
    std::string narrow;
    std::u16string wide;
  } cases[] = {
      {"ascii", "music/back1.ogg", u"music/back1.ogg"},
      {"two bytes", "caf\xC3\xA9.wav", u"caf\u00E9.wav"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"four bytes", "\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
      {"Latin-1 byte", "caf\xE9.wav", u"caf\xDCE9.wav"},
      {"cut sequence", "a\xE2\x82", u"a\xDCE2\xDC82"},
      {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToWide(c.narrow), c.wide) << c.what;
    std::string back;
    EXPECT_TRUE(detail::WideToUtf8(c.wide.c_str(), back)) << c.what;
    EXPECT_EQ(back, c.narrow) << c.what;
  }
  std::string back;
  EXPECT_FALSE(detail::WideToUtf8(u"a\xD800z", back)) << "a lone high surrogate stands for nothing";
  // Escapes start at 0xDC80: 0xDC20 would stand for byte 0x20, which is plain ASCII and never
  // needs one.
  EXPECT_FALSE(detail::WideToUtf8(u"\xDC20", back)) << "nor does a low one below the escaped bytes";
}

TEST(WideTextTest, LengthsCountTheTerminatorOnlyWhenItIsConverted) {
  WCHAR wide[8] = {};
  // A null buffer of size 0 asks for the length needed: three characters and the terminator. With
  // a nonzero size, as in the last check, it is refused.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
  // An explicit length of 3 stops before the terminator, so it is not counted.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "abc", 3, wide, 8), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
  EXPECT_EQ(std::u16string(wide), u"abc");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", -1, wide, 4), 0) << "no room for the terminator";
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 8), 0) << "other code pages";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0x8, "abc", -1, wide, 8), 0) << "other flags";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 8), 0);
}

}  // namespace
}  // namespace plat
