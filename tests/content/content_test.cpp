// The content checklist, checked on the built game folder: which packs and members exist, the pack layout, every
// picture's format, size, frame layout and colour keys, the sound and music formats, the catalogue records, the
// level files and the fonts. A misshapen or missing file fails here rather than in front of a player.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <jpeglib.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "runtime/pak_archive.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A non-empty QB_GAME_DIR in the environment wins; when it is unset or empty, the folder compiled
// in as QB_CONTENT_GAME_DIR is used.
std::string GameDir() {
  const char* d = std::getenv("QB_GAME_DIR");
  return d && *d ? d : QB_CONTENT_GAME_DIR;
}

// A file that cannot be opened gives an empty vector, so a missing pack shows up later as
// ParsePack's "shorter than its header" error.
Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads four little-endian bytes, so 36 00 00 00 gives 54. A read past the end gives 0, which lets
// the tests probe fields of an absent member without a bounds check. The top byte is cast before
// its shift because as a promoted int it could shift into the sign bit.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return at + 4 <= b.size() ? b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24
                            : 0;
}
std::uint16_t U16(const Bytes& b, std::size_t at) { return at + 2 <= b.size() ? b[at] | b[at + 1] << 8 : 0; }
std::int32_t I32(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

struct Member {
  std::string name;
  // The offset counts from the start of the pack file, not of the data area, so the first member
  // of a well-formed pack sits at 8.
  std::uint32_t offset = 0, size = 0;
};

// The pack layout read strictly: header, contiguous data area, directory to the last byte of the file.
struct Pack {
  // Kept in directory order with repeats included, whereas the map below holds one entry for a
  // name; the uniqueness test therefore walks this list.
  std::vector<Member> members;
  std::map<std::string, Bytes> data;
  std::string error;
};

// The file is a count n, a data length D, D bytes of data from offset 8, then n directory entries
// of name length, name, offset and size. One member "a" of 5 bytes makes 8 + 5 + (4 + 2 + 4 + 4) =
// 27 bytes. On an early error the returned Pack still holds the members read so far, so a caller
// must look at error first.
Pack ParsePack(const Bytes& b) {
  Pack p;
  // The comma expression sets the message and then yields p as the value returned.
  if (b.size() < 8) return p.error = "shorter than its header", p;
  const std::uint32_t n = U32(b, 0), d = U32(b, 4);
  if (d == 0) return p.error = "empty data area", p;
  // The sum is made in 64 bits, so a D close to the 32-bit limit cannot wrap to a small directory
  // position.
  std::size_t at = 8ull + d;
  // The offset the next member must have. It starts just after the header and grows by each
  // member's size.
  std::uint32_t expect = 8;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (at + 4 > b.size()) return p.error = "directory ends early", p;
    const std::uint32_t len = U32(b, at);
    at += 4;
    // The length includes the closing NUL, so 1 means an empty name and 256 a name of 255
    // characters. The extra 8 covers the offset and size fields, which makes the reads below stay
    // inside the file.
    if (len < 1 || len > 256 || at + len + 8 > b.size()) return p.error = "bad name length", p;
    if (b[at + len - 1] != 0) return p.error = "name without NUL", p;
    Member m;
    m.name.assign(reinterpret_cast<const char*>(&b[at]), len - 1);
    at += len;
    m.offset = U32(b, at);
    m.size = U32(b, at + 4);
    at += 8;
    // Equality rules out gaps, overlaps and a directory order that differs from the data order.
    if (m.offset != expect) return p.error = "member " + m.name + " not contiguous", p;
    // An entry has been read beyond 8 + D by now, so the whole data area lies inside the file and
    // this one test is enough to keep the copy below in bounds.
    if (static_cast<std::uint64_t>(m.offset) + m.size > 8ull + d) return p.error = m.name + " past the data", p;
    expect += m.size;
    p.data[m.name] = Bytes(b.begin() + m.offset, b.begin() + m.offset + m.size);
    p.members.push_back(m);
  }
  if (at != b.size()) p.error = "file length is not 8 + D + directory";
  // Catches data bytes that belong to no member. It also fails a pack whose count is 0, since D is
  // at least 1 here while expect is still 8. If both closing checks fail, this message replaces
  // the one before it.
  if (expect != 8 + d) p.error = "data area not filled by the members";
  return p;
}

// ---- the manifest ------------------------------------------------------------------------------------------

enum Key { kBlack, kGreen, kBlue, kCyan };

struct PictureSpec {
  const char* name;
  // Size of the whole picture file, including all of its frames: soundon.bmp is 120 high here but
  // 40 per frame in kControls.
  int w, h;
  // The colour looked for in the key tests. JPEG entries name one too, and there it must not
  // occur.
  Key key;
};

// Six of these pictures are also produced by ControlPictureNames, so the two lists must be merged
// through a set when counting.
const PictureSpec kStandardPictures[] = {
    {"all.bmp", 16, 16, kBlack}, {"h1.bmp", 560, 360, kBlack}, {"exp.bmp", 480, 80, kBlack},
    {"font1_0_small.bmp", 220, 114, kBlue}, {"gold.bmp", 800, 40, kBlack}, {"enemy1.bmp", 640, 600, kGreen},
    {"enemy1_.bmp", 640, 280, kGreen}, {"enemy2.bmp", 400, 240, kBlack}, {"enemy4.bmp", 240, 320, kGreen},
    {"bomb.bmp", 400, 40, kBlack}, {"mine.bmp", 280, 40, kBlack}, {"heart.bmp", 80, 40, kBlack},
    {"sh.bmp", 160, 120, kBlack}, {"tnt.bmp", 240, 40, kBlack}, {"grenade.bmp", 480, 40, kBlack},
    {"h1_.bmp", 560, 360, kBlack}, {"backgr_.jpg", 800, 400, kBlack}, {"tmp.bmp", 640, 160, kBlack},
    {"pan1.bmp", 104, 342, kCyan}, {"pan2.bmp", 245, 399, kCyan}, {"pan3.bmp", 237, 188, kCyan},
    {"curr_weap.bmp", 238, 198, kBlue}, {"fone.bmp", 20, 20, kGreen}, {"message.bmp", 644, 560, kGreen},
    {"controls.bmp", 493, 424, kGreen}, {"eyes.bmp", 251, 219, kGreen}, {"h1__.bmp", 560, 360, kBlack},
    {"pointer2.bmp", 600, 200, kGreen}, {"logo.jpg", 800, 600, kBlack}, {"mainmenu01.jpg", 800, 600, kBlack},
    {"optback.jpg", 800, 600, kBlack}, {"hallfame.jpg", 800, 600, kBlack}, {"helpbgr.jpg", 800, 600, kBlack},
    {"exitbgr.jpg", 800, 600, kBlack}, {"gobgr.jpg", 800, 600, kGreen}, {"gogood.jpg", 800, 600, kGreen},
    {"gohf1.bmp", 416, 158, kGreen}, {"chback.bmp", 800, 600, kGreen}, {"digits.bmp", 650, 252, kBlack},
    {"closed.bmp", 148, 149, kGreen}, {"gribsign.bmp", 567, 63, kBlack}, {"scroll1.jpg", 40, 360, kBlack},
    {"scroll2.jpg", 460, 40, kBlack}, {"magnifier.bmp", 305, 238, kBlack}, {"difficulty.bmp", 375, 507, kCyan},
    {"arrows0_.bmp", 82, 690, kBlack}, {"pack1.bmp", 32, 32, kBlack}, {"points01.bmp", 640, 80, kBlack},
    {"points02.bmp", 640, 80, kBlack}, {"points03.bmp", 640, 80, kBlack}, {"points04.bmp", 640, 80, kBlack},
    {"points05.bmp", 640, 80, kBlack}, {"points06.bmp", 640, 80, kBlack}, {"10mines.bmp", 120, 40, kGreen},
    {"10shots.bmp", 120, 40, kGreen}, {"10grenade.bmp", 120, 40, kGreen}, {"10tnt.bmp", 120, 40, kGreen},
    {"10kill.bmp", 640, 40, kBlack}, {"helpp1.jpg", 256, 375, kBlack}, {"helpp2.jpg", 256, 375, kBlack},
    {"helpp3.jpg", 256, 375, kBlack}, {"helpp4.jpg", 256, 375, kBlack}, {"helpp5.jpg", 256, 375, kBlack},
    {"helpp6.jpg", 256, 375, kBlack}, {"helpp7.jpg", 256, 375, kBlack}, {"helpp8.jpg", 256, 375, kBlack},
    {"m_01.bmp", 360, 40, kGreen}, {"m_02.bmp", 160, 40, kGreen}, {"sb_up_.bmp", 24, 60, kGreen},
    {"sb_scroll_.bmp", 24, 355, kGreen}, {"sb_point_.bmp", 24, 40, kGreen}, {"sb_down_.bmp", 24, 60, kGreen},
    {"soundon.bmp", 56, 120, kGreen}, {"exit_pan.bmp", 90, 163, kGreen},
};

const PictureSpec kGraphicsPictures[] = {
    {"grass.bmp", 240, 200, kGreen}, {"stone.bmp", 440, 240, kGreen}, {"wall01.bmp", 440, 40, kGreen},
    {"backgr.jpg", 800, 600, kGreen}, {"smallback20.bmp", 460, 200, kGreen}, {"backgrsmall.bmp", 500, 100, kGreen},
};

// Controls: picture stem (a pair "<stem>0.bmp"/"<stem>1.bmp", or one three-frame picture), frames, position.
struct ControlSpec {
  // A stem without digit or extension when pair is true, the full file name when it is false.
  const char* picture;
  bool pair;
  int w, h;  // of one frame
  // Top left corner on an 800 by 600 screen.
  int x, y;
};

// A picture may serve more than one control, as "mainmenu" does at (20, 467) and (51, 386), so
// names taken from this table need their duplicates removed.
const ControlSpec kControls[] = {
    {"newgame", true, 160, 64, 35, 425}, {"options", true, 128, 64, 212, 425},
    {"halloffame", true, 160, 64, 350, 425}, {"mainhelp", true, 120, 64, 525, 425}, {"exit", true, 128, 64, 657, 425},
    {"btn_left.bmp", false, 64, 64, 90, 225}, {"btn_right.bmp", false, 64, 64, 640, 225},
    {"btn_up.bmp", false, 126, 64, 337, 28}, {"btn_down.bmp", false, 126, 64, 337, 478},
    {"mainmenu", true, 160, 64, 20, 467}, {"nglc", true, 128, 64, 661, 440}, {"lc0", true, 300, 100, 304, 143},
    {"lc1", true, 300, 100, 304, 256}, {"lc2", true, 300, 100, 304, 365}, {"soundon.bmp", false, 56, 40, 386, 180},
    {"soundtxt", true, 190, 40, 386, 180}, {"musictxt", true, 190, 40, 386, 321}, {"gsup", true, 140, 64, 464, 83},
    {"svolup", true, 156, 64, 448, 224}, {"mvolup", true, 156, 64, 448, 364}, {"gsminus", true, 64, 64, 582, 433},
    {"gsplus", true, 64, 64, 651, 433}, {"mainmenu", true, 160, 64, 51, 386}, {"exityes", true, 160, 96, 171, 224},
    {"exitno", true, 160, 96, 582, 224}, {"gomm", true, 160, 64, 30, 450}, {"gogmm", true, 160, 64, 12, 444},
    {"yes", true, 90, 34, 478, 413}, {"no", true, 90, 34, 478, 447}, {"sb_up_.bmp", false, 24, 20, 700, 80},
    {"sb_down_.bmp", false, 24, 20, 700, 455},
};

const char* const kSounds[] = {"explosion01.wav", "stonefall.wav", "nuggetfall.wav", "nugget01.wav",
                               "mineral01.wav", "mineral02.wav", "mineral03.wav", "addweapon01.wav",
                               "addweapon02.wav", "addweapon03.wav", "mine01.wav", "shot01.wav", "grenade01.wav",
                               "tnt01.wav", "bottle01.wav", "life01.wav", "loser01.wav", "winner01.wav",
                               "info01.wav", "weaponchange01.wav", "menu01.wav"};
const char* const kMusic[] = {"back1.ogg", "back2.ogg", "back3.ogg", "back4.ogg"};
// Names that the game's reader must fail to find in the standard pack.
const char* const kNeverLoaded[] = {"leave.bmp", "gameover.bmp", "died.bmp", "gamesucc.bmp", "goname.bmp",
                                    "lstart0.bmp", "lstart1.bmp", "lstart2.bmp", "lstart3.bmp", "lstart4.bmp",
                                    "swscreen.bmp", "1.bmp", "ok_btn.bmp", "stoptime_btn.bmp", "cancel_btn.bmp",
                                    "atack_btn.bmp", "enterPort_btn.bmp", "warea3.bmp", "bar3.bmp", "up_btn.bmp",
                                    "down_btn.bmp", "log.txt"};

// Turns the control table into file names: a pair gives two, so "exit" becomes exit0.bmp and
// exit1.bmp, and a framed picture gives one. The result is sorted, free of duplicates and 56 names
// long for the present table.
std::vector<std::string> ControlPictureNames() {
  std::vector<std::string> names;
  for (const ControlSpec& c : kControls) {
    if (c.pair) {
      names.push_back(std::string(c.picture) + "0.bmp");
      names.push_back(std::string(c.picture) + "1.bmp");
    } else {
      names.push_back(c.picture);
    }
  }
  // These three have no row in kControls, yet they belong with the controls and so undergo the
  // same green key check.
  names.push_back("exit_pan.bmp");
  names.push_back("sb_scroll_.bmp");
  names.push_back("sb_point_.bmp");
  std::sort(names.begin(), names.end());
  // std::unique drops only neighbouring repeats, which is why the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// ---- pictures ----------------------------------------------------------------------------------------------

struct Image {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;  // top row first
  std::string error;
  // Three bytes per pixel in R, G, B order. In a picture 20 wide, At(3, 2) points to byte (2 * 20
  // + 3) * 3 = 129. Nothing is checked, so x and y must lie inside the picture.
  const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * w + x) * 3]; }
};

// Accepts a single BMP variant and turns it into top-first RGB. On failure error is set and w, h
// and rgb stay empty, so callers test error before they touch pixels.
Image DecodeBmp(const Bytes& b) {
  Image im;
  // 54 is the 14-byte file header plus the 40-byte info header; with that much present every
  // header field read below exists.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return im.error = "not a BM file", im;
  const std::int32_t w = I32(b, 18), h = I32(b, 22);
  // In order: info header size, planes, bits per pixel, compression and start of the pixels. A
  // negative height would mean rows stored top first, which the flip below does not handle. The
  // 4096 limit keeps the size sums and the allocation small.
  if (U32(b, 14) != 40 || U16(b, 26) != 1 || U16(b, 28) != 24 || U32(b, 30) != 0 || U32(b, 10) != 54 || w <= 0 ||
      h <= 0 || w > 4096 || h > 4096)
    return im.error = "not a plain bottom-up 24-bit BMP", im;
  // Rows are padded to a multiple of four bytes: a width of 245 needs 735 bytes and takes 736.
  const std::size_t stride = (3 * static_cast<std::size_t>(w) + 3) / 4 * 4;
  // The file must end with its last row, and both size fields in the headers must agree with that.
  // An image size field of 0, which the format permits for uncompressed pictures, is refused too.
  if (U32(b, 2) != b.size() || b.size() != 54 + stride * h || U32(b, 34) != stride * h)
    return im.error = "file or image size does not match", im;
  im.w = w;
  im.h = h;
  im.rgb.resize(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The file stores the bottom row first, so output row 0 is taken from stored row h - 1.
      const std::uint8_t* p = &b[54 + stride * (h - 1 - y) + 3 * x];
      std::uint8_t* q = &im.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      // Stored pixels are B, G, R and are swapped to R, G, B here.
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  return im;
}

struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to this part, and OnJpegError casts
  // it to the whole JpegError to reach jump.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires that its error_exit handler does not return, and its default one ends the
// process. The long jump goes back to the setjmp in DecodeJpeg, so one bad picture becomes a
// failed check and the run goes on.
void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Decodes with libjpeg at its default settings, as the game's reader does; also checks SOI and a baseline frame.
Image DecodeJpeg(const Bytes& b) {
  Image im;
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return im.error = "no SOI", im;
  bool sof0 = false;
  // Walks the marker segments that follow SOI, before libjpeg is involved, to learn which kind of
  // frame the file has.
  for (std::size_t at = 2; at + 4 <= b.size() && b[at] == 0xFF;) {
    const std::uint8_t marker = b[at + 1];
    const std::size_t len = b[at + 2] << 8 | b[at + 3];
    // Counted from the 0xFF, byte 4 of a frame header is the sample precision and byte 9 the
    // number of components.
    if (marker == 0xC0 && at + 10 <= b.size()) sof0 = b[at + 4] == 8 && b[at + 9] == 3;
    // 0xC1 to 0xCF are the other frame types, apart from 0xC4, 0xC8 and 0xCC, which share the
    // range but do not start a frame.
    if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return im.error = "not a baseline frame", im;
    // Compressed data follows the scan header, and it is not made of length-prefixed segments, so
    // the walk has to end here.
    if (marker == 0xDA) break;
    // The length counts its own two bytes but not the two of the marker: a segment at 2 with
    // length 16 is followed by one at 20.
    at += 2 + len;
  }
  if (!sof0) return im.error = "no 8-bit 3-component SOF0 frame", im;
  jpeg_decompress_struct info;
  JpegError err;
  // The handlers must be in place before jpeg_create_decompress, since that call can already
  // report an error. jpeg_std_error fills in the defaults first, and then error_exit is replaced.
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  // setjmp gives 0 on the direct pass and 1 when OnJpegError jumps back, so this branch is the
  // single exit for a failure in the libjpeg calls below.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    im.error = "libjpeg failed";
    return im;
  }
  jpeg_create_decompress(&info);
  // libjpeg reads straight from b, which therefore has to stay alive until decoding is finished.
  jpeg_mem_src(&info, b.data(), static_cast<unsigned long>(b.size()));
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  im.w = static_cast<int>(info.output_width);
  im.h = static_cast<int>(info.output_height);
  im.rgb.resize(static_cast<std::size_t>(im.w) * im.h * 3);
  while (info.output_scanline < info.output_height) {
    // output_scanline moves on as rows are read, so the target row is worked out again for each
    // call.
    JSAMPROW row = &im.rgb[static_cast<std::size_t>(info.output_scanline) * im.w * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return im;
}

// An exact match; a colour one step off is not a key. The Key value is the row index into kRgb, so
// the enum and this table must keep the same order.
bool IsKey(const std::uint8_t* p, Key k) {
  static const std::uint8_t kRgb[4][3] = {{0, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 255, 255}};
  return p[0] == kRgb[k][0] && p[1] == kRgb[k][1] && p[2] == kRgb[k][2];
}

// Key pixels inside [x0, x1) x [y0, y1).
long CountKey(const Image& im, Key k, int x0, int y0, int x1, int y1) {
  // The rectangle is not clipped, so it has to lie within the picture.
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += IsKey(im.At(x, y), k);
  return n;
}
// A picture that failed its checks before being sized has w and h of 0 and counts as 0 key pixels.
long CountKey(const Image& im, Key k) { return CountKey(im, k, 0, 0, im.w, im.h); }

// ---- the fixture -------------------------------------------------------------------------------------------

class ContentTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The packs are parsed a single time and then
  // shared by the tests, which only read them. A missing or broken pack still gets its entry, with
  // error set, so P finds it.
  static void SetUpTestSuite() {
    packs_ = new std::map<std::string, Pack>;
    for (const char* name : {"standart.pak", "graph0.pak", "levels0.pak", "levels1.pak", "levels2.pak"})
      (*packs_)[name] = ParsePack(ReadFile(fs::path(GameDir()) / name));
  }
  static void TearDownTestSuite() {
    delete packs_;
    packs_ = nullptr;
  }
  static const Pack& P(const std::string& name) { return packs_->at(name); }
  // An absent member gives a reference to one shared empty buffer, so it looks the same as a
  // member of size 0. The buffer is static because a reference to it leaves the function. Both
  // picture decoders report such an empty buffer as an error.
  static const Bytes& M(const std::string& pack, const std::string& member) {
    static const Bytes kNone;
    auto it = P(pack).data.find(member);
    return it == P(pack).data.end() ? kNone : it->second;
  }
  // Decodes afresh on every call and picks the decoder by the lower-case extension, not by the
  // content.
  static Image Picture(const std::string& pack, const std::string& member) {
    const Bytes& b = M(pack, member);
    return member.ends_with(".jpg") ? DecodeJpeg(b) : DecodeBmp(b);
  }
  // The set merges repeated names, so comparing it with a manifest cannot reveal a duplicate; the
  // pack layout test does that.
  static std::set<std::string> Names(const std::string& pack) {
    std::set<std::string> s;
    for (const Member& m : P(pack).members) s.insert(m.name);
    return s;
  }
  static std::map<std::string, Pack>* packs_;
};

std::map<std::string, Pack>* ContentTest::packs_ = nullptr;

const char* const kLevelPacks[] = {"levels0.pak", "levels1.pak", "levels2.pak"};

TEST_F(ContentTest, GameFolderHoldsThePacksAndFontsAndNoOtherPack) {
  std::set<std::string> paks;
  for (const auto& e : fs::directory_iterator(GameDir()))
    if (e.path().extension() == ".pak") paks.insert(e.path().filename().string());
  // Comparing whole sets makes the failure show missing packs as well as extra ones.
  EXPECT_EQ(paks, (std::set<std::string>{"graph0.pak", "levels0.pak", "levels1.pak", "levels2.pak", "standart.pak"}));
  EXPECT_TRUE(fs::is_regular_file(fs::path(GameDir()) / "Grf01z_c.ttf"));
  EXPECT_TRUE(fs::is_regular_file(fs::path(GameDir()) / "Grf02z_c.ttf"));
}

TEST_F(ContentTest, EveryPackIsContiguousWithFlatLowerCaseUniqueNames) {
  for (const auto& [name, pack] : *packs_) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pack.error, "");
    std::set<std::string> folded;
    for (const Member& m : pack.members) {
      EXPECT_EQ(m.name.find_first_of("/\\"), std::string::npos) << m.name;
      EXPECT_TRUE(std::none_of(m.name.begin(), m.name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
          << m.name;
      // With capitals ruled out by the check above, a plain insert is enough to find names that
      // would clash when case is ignored.
      EXPECT_TRUE(folded.insert(m.name).second) << m.name;
    }
  }
}

TEST_F(ContentTest, StandardPackHoldsExactlyTheManifest) {
  std::set<std::string> want;
  for (const PictureSpec& p : kStandardPictures) want.insert(p.name);
  for (const std::string& n : ControlPictureNames()) want.insert(n);
  for (const char* s : kSounds) want.insert(s);
  for (const char* s : kMusic) want.insert(s);
  // 74 standard pictures and 56 control pictures share 6 names, which leaves 124; 21 sounds and 4
  // pieces of music bring it to 149. This guards the tables themselves, so adding or removing an
  // entry means changing the number as well.
  EXPECT_EQ(want.size(), 149u);
  EXPECT_EQ(Names("standart.pak"), want);
}

TEST_F(ContentTest, GraphicsAndLevelPacksHoldOnlyTheirMembers) {
  std::set<std::string> graphics = {"pak.dsc"};
  for (const PictureSpec& p : kGraphicsPictures) graphics.insert(p.name);
  EXPECT_EQ(Names("graph0.pak"), graphics);
  for (const char* pack : kLevelPacks) {
    SCOPED_TRACE(pack);
    // The level count stands 8 bytes past the description, whose length is stored at 4: with
    // "Hard" (4 bytes) it is read at 8 + 4 + 8 = 20.
    const std::int32_t count = I32(M(pack, "pak.dsc"), 8 + I32(M(pack, "pak.dsc"), 4) + 8);
    std::set<std::string> want = {"pak.dsc", "pack1.bmp"};
    // Levels are numbered from 1 without gaps, up to the count in the pack's own record.
    for (int i = 1; i <= count; ++i) want.insert(std::to_string(i) + ".gl_");
    EXPECT_EQ(Names(pack), want);
  }
}

// A record is the kind, the description length n, n bytes of text, then set, number, count and a
// final 0, each a 32-bit value. That is 24 + n bytes, so the record of "Easy" takes 28.
TEST_F(ContentTest, CatalogueRecordsNameEveryPackOnce) {
  struct Row {
    const char* pack;
    std::int32_t kind, set, number;
    const char* description;
  };
  const Row rows[] = {{"graph0.pak", 2, 0, 0, "Graphics set 0"},
                      {"levels0.pak", 1, 0, 0, "Hard"},
                      {"levels1.pak", 1, 0, 1, "Normal"},
                      {"levels2.pak", 1, 0, 2, "Easy"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pack);
    const Bytes& d = M(r.pack, "pak.dsc");
    const std::int32_t n = I32(d, 4);
    // These two checks must stop the test on failure, because n then serves as a length for the
    // iterators that cut out the description.
    ASSERT_GE(n, 0);
    ASSERT_EQ(d.size(), 24u + n);
    EXPECT_EQ(I32(d, 0), r.kind);
    EXPECT_EQ(std::string(d.begin() + 8, d.begin() + 8 + n), r.description);
    EXPECT_EQ(I32(d, 8 + n), r.set);
    EXPECT_EQ(I32(d, 12 + n), r.number);
    const std::int32_t count = I32(d, 16 + n);
    if (r.kind == 1) {
      // A level pack (kind 1) lists 1 to 30 levels, while the graphics pack must state 0.
      EXPECT_GE(count, 1);
      EXPECT_LE(count, 30);
    } else {
      EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(I32(d, 20 + n), 0);
  }
  // The standard pack carries no record. M returns an empty buffer for the absent member, hence
  // the size of 0.
  EXPECT_EQ(M("standart.pak", "pak.dsc").size(), 0u);
}

// Opens the packs with the game's own TPakArchive in place of ParsePack, so this shows that the
// names can be found by the code that looks them up when playing.
TEST_F(ContentTest, GameReaderFindsEveryNameInThePackItLooksIn) {
  TPakArchive standard((GameDir() + "/standart.pak").c_str(), 0);
  std::vector<std::string> names = ControlPictureNames();
  for (const PictureSpec& p : kStandardPictures) names.push_back(p.name);
  for (const char* s : kSounds) names.push_back(s);
  for (const char* s : kMusic) names.push_back(s);
  for (const std::string& n : names) EXPECT_GE(standard.Find(n.c_str()), 0) << n;
  for (const char* n : kNeverLoaded) EXPECT_EQ(standard.Find(n), -1) << n;
  TPakArchive graphics((GameDir() + "/graph0.pak").c_str(), 0);
  for (const PictureSpec& p : kGraphicsPictures) EXPECT_GE(graphics.Find(p.name), 0) << p.name;
  for (const char* pack : kLevelPacks) {
    TPakArchive levels((GameDir() + "/" + pack).c_str(), 0);
    // The stored name is "pak.dsc"; asking in capitals makes sure that the lookup ignores case.
    EXPECT_GE(levels.Find("PAK.DSC"), 0) << pack;
    EXPECT_GE(levels.Find("1.gl_"), 0) << pack;
    EXPECT_GE(levels.Find("pack1.bmp"), 0) << pack;
  }
}

TEST_F(ContentTest, PicturesHaveTheirFormatAndSize) {
  // An ASSERT inside the lambda leaves only the lambda, so one undecodable picture ends its own
  // checks and the loops go on to the next.
  auto check = [&](const std::string& pack, const PictureSpec& p) {
    SCOPED_TRACE(pack + " " + p.name);
    const Image im = Picture(pack, p.name);
    ASSERT_EQ(im.error, "");
    EXPECT_EQ(im.w, p.w);
    EXPECT_EQ(im.h, p.h);
  };
  for (const PictureSpec& p : kStandardPictures) check("standart.pak", p);
  for (const PictureSpec& p : kGraphicsPictures) check("graph0.pak", p);
  for (const char* pack : kLevelPacks) check(pack, {"pack1.bmp", 32, 32, kBlack});
}

TEST_F(ContentTest, ControlsHaveEqualFramesOnScreenOnGreen) {
  for (const ControlSpec& c : kControls) {
    SCOPED_TRACE(c.picture);
    std::vector<std::string> pictures;
    if (c.pair) pictures = {std::string(c.picture) + "0.bmp", std::string(c.picture) + "1.bmp"};
    else pictures = {c.picture};
    for (const std::string& name : pictures) {
      const Image im = Picture("standart.pak", name);
      ASSERT_EQ(im.error, "") << name;
      EXPECT_EQ(im.w, c.w) << name;
      // A pair keeps one frame in each file, whereas a single picture stacks three: btn_up.bmp
      // must be 3 * 64 = 192 high.
      EXPECT_EQ(im.h, c.pair ? c.h : 3 * c.h) << name;
      EXPECT_TRUE(IsKey(im.At(0, 0), kGreen)) << name << ": its surroundings are not transparent";
    }
    // The whole frame must fit the screen: "exit" at x 657 with a width of 128 ends at 785.
    EXPECT_LE(c.x + c.w, 800);
    EXPECT_LE(c.y + c.h, 600);
  }
  const Image sound = Picture("standart.pak", "soundtxt0.bmp");
  // The sound switch, soundon.bmp, is 56 by 40 and is placed at the same (386, 180) as this
  // caption, so the caption's first 56 columns have to let it show.
  EXPECT_EQ(CountKey(sound, kGreen, 0, 0, 56, 40), 56 * 40) << "the switch's columns must stay transparent";
}

TEST_F(ContentTest, KeyColourAppearsInEveryKeyedPictureAndNeverInJpegs) {
  // Pictures excused from having to contain their key colour.
  const std::set<std::string> opaque = {"all.bmp", "pack1.bmp", "backgrsmall.bmp"};
  auto check = [&](const std::string& pack, const PictureSpec& p) {
    SCOPED_TRACE(pack + " " + p.name);
    const Image im = Picture(pack, p.name);
    ASSERT_EQ(im.error, "");
    // A decoded JPEG pixel can land on any colour, so the check demands that none of them equals
    // the key exactly.
    if (std::string(p.name).ends_with(".jpg")) { EXPECT_EQ(CountKey(im, p.key), 0); }
    else if (!opaque.count(p.name)) { EXPECT_GT(CountKey(im, p.key), 0); }
  };
  for (const PictureSpec& p : kStandardPictures) check("standart.pak", p);
  for (const PictureSpec& p : kGraphicsPictures) check("graph0.pak", p);
  // The size is given as 0 by 0 because this check does not read it. The name pointer stays valid,
  // since n outlives the call.
  for (const std::string& n : ControlPictureNames()) check("standart.pak", {n.c_str(), 0, 0, kGreen});
}

TEST_F(ContentTest, KeyColourLiesExactlyWhereTheGameNeedsIt) {
  const Image ch = Picture("standart.pak", "chback.bmp");
  ASSERT_EQ(ch.error, "");
  EXPECT_EQ(CountKey(ch, kGreen, 180, 118, 620, 458), 440L * 340);
  // The window from (180, 118) to (620, 458) is 440 by 340, or 149600 pixels. The line above shows
  // that it is green throughout, and an equal total for the whole picture leaves no green pixel
  // outside it.
  EXPECT_EQ(CountKey(ch, kGreen), 440L * 340) << "pure green outside the preview window";

  const Image grass = Picture("graph0.pak", "grass.bmp");
  ASSERT_EQ(grass.error, "");
  // The first 40 columns may hold neither green nor black, the two colours that the mask beside
  // them is made of.
  EXPECT_EQ(CountKey(grass, kGreen, 0, 0, 40, 200) + CountKey(grass, kBlack, 0, 0, 40, 200), 0);
  for (int y = 0; y < 160; ++y)
    for (int x = 40; x < 160; ++x)
      ASSERT_TRUE(IsKey(grass.At(x, y), kGreen) || IsKey(grass.At(x, y), kBlack)) << "dig mask at " << x << "," << y;

  const Image lens = Picture("standart.pak", "magnifier.bmp");
  ASSERT_EQ(lens.error, "");
  EXPECT_TRUE(IsKey(lens.At(114, 114), kBlack));
  const Image tmp = Picture("standart.pak", "tmp.bmp");
  // Every pixel of this picture has to be black.
  EXPECT_EQ(CountKey(tmp, kBlack), 640L * 160);

  const Image msg = Picture("standart.pak", "message.bmp");
  ASSERT_EQ(msg.error, "");
  // Four title areas of 165 by 145, three side by side and one below the first, which must have no
  // transparent pixels.
  for (auto [x, y] : {std::pair{0, 0}, {165, 0}, {330, 0}, {0, 145}})
    EXPECT_EQ(CountKey(msg, kGreen, x, y, x + 165, y + 145), 0) << "title at " << x << "," << y;
  const Image cw = Picture("standart.pak", "curr_weap.bmp");
  EXPECT_EQ(CountKey(cw, kBlue, 0, 0, 200, 40), 0);
  for (int i = 1; i <= 8; ++i) {
    const Image page = Picture("standart.pak", "helpp" + std::to_string(i) + ".jpg");
    EXPECT_EQ(CountKey(page, kBlack), 0) << "help page " << i;
  }
  const Image fone = Picture("standart.pak", "fone.bmp");
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const std::uint8_t* p = fone.At(x, y);
      // Besides the key, just one other colour is allowed, and it must match exactly.
      EXPECT_TRUE(IsKey(p, kGreen) || (p[0] == 10 && p[1] == 8 && p[2] == 6)) << x << "," << y;
    }
}

// ---- legibility -------------------------------------------------------------------------------------------

struct Rgb {
  // Doubles, because MeanColour uses the same type for its running sums and for the average from 0
  // to 255.
  double r, g, b;
};

// Mean colour of [x0, x1) x [y0, y1), counting only pixels other than the key when a key is given.
Rgb MeanColour(const Image& im, int x0, int y0, int x1, int y1, const Key* skip = nullptr) {
  Rgb sum{0, 0, 0};
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = im.At(x, y);
      // Leaving out key pixels keeps the transparent surroundings of a sprite from pulling the
      // average towards the key.
      if (skip && IsKey(p, *skip)) continue;
      sum.r += p[0], sum.g += p[1], sum.b += p[2], ++n;
    }
  // If the area is empty or holds nothing but key pixels, the result is black, and no division by
  // zero takes place.
  return n ? Rgb{sum.r / n, sum.g / n, sum.b / n} : sum;
}

// Undoes the sRGB curve for each channel and then weighs them by how bright they look to the eye.
// The weights add up to 1, so black gives 0 and white gives 1.
double RelativeLuminance(const Rgb& c) {
  auto lin = [](double v) {
    v /= 255;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The usual contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(const Rgb& a, const Rgb& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // The lighter colour always goes on top, so the order of the arguments does not matter. The 0.05
  // keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ContentTest, HallOfFameRowsKeepTheGameTextColoursReadable) {
  // The game writes the entries in GDI 0x3CAFD2 and the newest one in 0x1414E6, from x 425 and x 635 on the
  // rows at y 115 + 36 i; the backdrop behind the letters must leave both readable.
  const Image hall = Picture("standart.pak", "hallfame.jpg");
  ASSERT_EQ(hall.error, "");
  // GDI colours hold blue in the high byte and red in the low one, so 0x3CAFD2 becomes D2, AF, 3C
  // here.
  for (const Rgb text : {Rgb{0xD2, 0xAF, 0x3C}, Rgb{0xE6, 0x14, 0x14}})
    for (int row = 0; row < 10; ++row)
      for (int x : {425, 635}) {
        const int y = 115 + 36 * row;
        // The backdrop is averaged over a strip 120 wide and 20 high inside the row: for row 9, y
        // is 115 + 324 = 439 and the strip covers 443 to 462.
        EXPECT_GE(Contrast(text, MeanColour(hall, x, y + 4, x + 120, y + 24)), 3.0)
            << "row " << row << " at x " << x << ", text " << text.r << "," << text.g << "," << text.b;
      }
}

TEST_F(ContentTest, StonesStandOutFromTheEarthOfEveryTheme) {
  const Image grass = Picture("graph0.pak", "grass.bmp"), stone = Picture("graph0.pak", "stone.bmp");
  ASSERT_EQ(grass.error, "");
  ASSERT_EQ(stone.error, "");
  const Key green = kGreen;
  for (int theme = 0; theme < 5; ++theme) {
    // Each theme has its own band 40 pixels high, and the first 40 columns are sampled: theme 2
    // uses y 80 to 119 in both pictures.
    const Rgb earth = MeanColour(grass, 0, 40 * theme, 40, 40 * theme + 40);
    // Stones have green surroundings, which must be skipped or the distance would measure the key
    // colour as well.
    const Rgb rock = MeanColour(stone, 0, 40 * theme, 40, 40 * theme + 40, &green);
    // The straight-line distance in RGB. Differences of 30, 20 and 20 give about 41.2 and pass.
    EXPECT_GE(std::hypot(earth.r - rock.r, earth.g - rock.g, earth.b - rock.b), 40.0) << "theme " << theme;
  }
}

TEST_F(ContentTest, BlinkingLampShowsThroughEveryTypeStrip) {
  // The lamp is drawn before the panel's wing, at (51, 114) of the wing; each wing must leave it a window, and
  // the rail behind holds the unlit lamp there so the window never shows the play field.
  const Image msg = Picture("standart.pak", "message.bmp");
  ASSERT_EQ(msg.error, "");
  // Looks 14 pixels in from the lamp's corner on both axes: 51 + 14 = 65 and 114 + 14 = 128. The
  // wings begin at y 393, so the first one is sampled at (65, 521).
  for (int strip : {0, 180, 270}) EXPECT_TRUE(IsKey(msg.At(strip + 65, 393 + 128), kGreen)) << "strip " << strip;
  EXPECT_FALSE(IsKey(msg.At(471 + 14, 316 + 14), kGreen)) << "the lit lamp";
  EXPECT_FALSE(IsKey(msg.At(370 + 70 + 14, 434 + 14), kGreen)) << "the unlit lamp on the rail";
}

TEST_F(ContentTest, SoundEffectsAreMonoPcmWaves) {
  for (const char* name : kSounds) {
    SCOPED_TRACE(name);
    const Bytes& w = M("standart.pak", name);
    // The fixed header reaches up to byte 44, so the test must stop here before it reads beyond a
    // shorter file.
    ASSERT_GE(w.size(), 44u);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    // The RIFF size leaves out the 8 bytes of the tag and of the size field itself.
    EXPECT_EQ(U32(w, 4), w.size() - 8);
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U32(w, 16), 16u);
    EXPECT_EQ(U16(w, 20), 1);
    // The value 1 in the line above is the format code for plain PCM; this one is the number of
    // channels.
    EXPECT_EQ(U16(w, 22), 1);
    const std::uint32_t rate = U32(w, 24);
    const std::uint16_t align = U16(w, 32), bits = U16(w, 34);
    EXPECT_TRUE(bits == 8 || bits == 16);
    // With one channel a sample block is just the sample, so 8 bits give 1 byte and 16 bits give
    // 2.
    EXPECT_EQ(align, bits / 8);
    EXPECT_EQ(U32(w, 28), rate * align);
    EXPECT_GE(rate, 8000u);
    EXPECT_LE(rate, 48000u);
    // The data chunk must follow the 16-byte format chunk directly, at 20 + 16 = 36; no other
    // chunk may come between them.
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
    const std::uint32_t n = U32(w, 40);
    EXPECT_GT(n, 0u);
    EXPECT_EQ(n % align, 0u);
    // The file may be longer than header and samples together, so chunks after the data are
    // allowed.
    EXPECT_LE(44u + n, w.size());
  }
}

// Lets vorbisfile read a pack member in memory as if it were a file. It points to the bytes
// without owning them, and at stays between 0 and their size because OggRead clamps and OggSeek
// refuses.
struct MemoryOgg {
  const Bytes* bytes;
  std::size_t at = 0;
};

// Follows the fread contract: it copies what is left at most, returns whole items and gives 0 at
// the end of the data.
std::size_t OggRead(void* dst, std::size_t size, std::size_t count, void* src) {
  auto* m = static_cast<MemoryOgg*>(src);
  const std::size_t n = std::min(size * count, m->bytes->size() - m->at);
  std::memcpy(dst, m->bytes->data() + m->at, n);
  m->at += n;
  return size ? n / size : 0;
}

int OggSeek(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemoryOgg*>(src);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->at : m->bytes->size();
  // A position right at the end is valid, as vorbisfile seeks there to learn the length. A refused
  // seek leaves the cursor where it was.
  if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
  m->at = static_cast<std::size_t>(base + offset);
  return 0;
}

long OggTell(void* src) { return static_cast<long>(static_cast<MemoryOgg*>(src)->at); }

TEST_F(ContentTest, MusicIsOneStereoVorbisStreamOfThirtySecondsOrMore) {
  for (const char* name : kMusic) {
    SCOPED_TRACE(name);
    const Bytes& b = M("standart.pak", name);
    int bos = 0;
    std::set<std::uint32_t> serials;
    std::size_t at = 0;
    // Steps from page to page. A page has a 27-byte header ending in the segment count, a table of
    // that many sizes, then the body: two segments of 255 and 10 make 27 + 2 + 265 = 294 bytes.
    while (at + 27 <= b.size()) {
      ASSERT_EQ(std::string(b.begin() + at, b.begin() + at + 4), "OggS") << "at " << at;
      // Flag 2 marks the first page of a logical stream; one such page and one serial number mean
      // that nothing is chained or interleaved.
      if (b[at + 5] & 2) ++bos;
      serials.insert(U32(b, at + 14));
      const int segments = b[at + 26];
      std::size_t body = 0;
      for (int i = 0; i < segments; ++i) body += b[at + 27 + i];
      at += 27 + segments + body;
    }
    // The last page must end with the last byte, without trailing data.
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(bos, 1);
    EXPECT_EQ(serials.size(), 1u);
    MemoryOgg src{&b};
    OggVorbis_File vf;
    // The null close callback leaves the buffer alone, as it belongs to the pack. The null pointer
    // and 0 say that no bytes were read beforehand. src must live until ov_clear.
    ASSERT_EQ(ov_open_callbacks(&src, &vf, nullptr, 0, {OggRead, OggSeek, nullptr, OggTell}), 0);
    const vorbis_info* info = ov_info(&vf, -1);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->rate, 44100);
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    EXPECT_GE(frames * info->channels * 2, 131072);
    // Thirty seconds at 44100 frames a second are 1323000 frames; a frame holds both channels, so
    // they are not counted twice.
    EXPECT_GE(frames, 30 * 44100);
    ov_clear(&vf);
  }
}

TEST_F(ContentTest, FontsCarryTheFamilyNamesAndEveryPrintableCode) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  const std::pair<const char*, const char*> fonts[] = {{"Grf01z_c.ttf", "Graffiti1CTT"},
                                                        {"Grf02z_c.ttf", "Graffiti2CTT"}};
  for (const auto& [file, family] : fonts) {
    SCOPED_TRACE(file);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, (GameDir() + "/" + file).c_str(), 0, &face), 0);
    bool windows = false, mac = false;
    for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face); ++i) {
      FT_SfntName n;
      if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != TT_NAME_ID_FONT_FAMILY) continue;
      std::string text;
      if (n.platform_id == TT_PLATFORM_MICROSOFT) {
        // Microsoft names are UTF-16 with the high byte first, so the odd positions hold the low
        // bytes, which is enough for these Latin names.
        for (FT_UInt k = 1; k < n.string_len; k += 2) text += static_cast<char>(n.string[k]);
        // Encoding 1 is Unicode and language 0x409 is US English. One matching record is enough,
        // so the flag keeps its value once it is set.
        windows = windows || (n.encoding_id == 1 && n.language_id == 0x409 && text == family);
      } else if (n.platform_id == TT_PLATFORM_MACINTOSH) {
        text.assign(reinterpret_cast<const char*>(n.string), n.string_len);
        mac = mac || text == family;
      }
      // Every family record read from these two platforms has to agree, including those in other
      // languages.
      if (!text.empty()) { EXPECT_EQ(text, family); }
    }
    EXPECT_TRUE(windows);
    EXPECT_TRUE(mac);
    EXPECT_EQ(std::string(face->family_name), family);
    // Glyph index 0 stands for a missing character, so all 95 printable ASCII codes need a glyph
    // of their own.
    for (FT_ULong code = 32; code <= 126; ++code) EXPECT_NE(FT_Get_Char_Index(face, code), 0u) << code;
    FT_Done_Face(face);
  }
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, (GameDir() + "/Grf01z_c.ttf").c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 24), 0);
  // FreeType gives the height in 64ths of a pixel: 2304 shifted right by 6 is 36.
  EXPECT_LE(face->size->metrics.height >> 6, 36);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// The rules every shipped level keeps, checked on the built files.
void CheckShippedLevel(const TLevelData& d, bool hard) {
  // A failing ASSERT leaves this function only, and the loop over the levels goes on. A side of 3
  // is the least that leaves a cell inside the frame.
  ASSERT_GE(d.width, 3);
  ASSERT_GE(d.height, 3);
  ASSERT_LE(d.width, 200);
  ASSERT_LE(d.height, 200);
  const std::set<std::int32_t> kinds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 18, 22};
  int gold = 0, enemies = 0;
  for (int row = 0; row < d.height; ++row)
    for (int col = 0; col < d.width; ++col) {
      const TLevelCellData& c = d.cells[static_cast<std::size_t>(row) * d.width + col];
      if (row == 0 || col == 0 || row == d.height - 1 || col == d.width - 1) {
        // The outermost ring of cells must be of kind 2 all the way round.
        EXPECT_EQ(c.kind, 2) << "frame at " << col << "," << row;
      }
      EXPECT_TRUE(kinds.count(c.kind)) << "kind " << c.kind << " at " << col << "," << row;
      const std::int32_t p = c.param;
      if (c.kind == 1 || c.kind == 22) { EXPECT_TRUE(p == 0 || p == 1); }
      if (c.kind == 2) { EXPECT_TRUE(p >= 0 && p <= 3); }
      if (c.kind == 13) { EXPECT_TRUE(p >= 0 && p <= 5); }
      if (c.kind == 15) { EXPECT_TRUE(p == 1 || p == 3 || p == 4 || p == 6 || p == 7); }
      if (c.kind == 15) { EXPECT_FALSE(hard) << "a weapon pack in the hard pack"; }
      // The comparison adds 1 or 0; these totals are what the goals are measured against below.
      gold += c.kind == 3;
      enemies += c.kind == 6 || c.kind == 11 || c.kind == 12 || c.kind == 18;
    }
  EXPECT_GE(d.startCol, 1);
  EXPECT_LE(d.startCol, d.width - 2);
  EXPECT_GE(d.startRow, 1);
  EXPECT_LE(d.startRow, d.height - 2);
  // Cells are stored row by row, and the start position must name a cell of kind 4.
  EXPECT_EQ(d.cells[static_cast<std::size_t>(d.startRow) * d.width + d.startCol].kind, 4);
  // One entry for each block of 5 by 5 cells, with a part block counted as whole: a width of 12
  // gives (12 + 4) / 5 = 3.
  EXPECT_EQ(d.blocks.size(), static_cast<std::size_t>((d.width + 4) / 5) * ((d.height + 4) / 5));
  for (std::int32_t b : d.blocks) EXPECT_TRUE(b >= 0 && b <= 4);
  EXPECT_TRUE(d.goldGoalOn == 0 || d.goldGoalOn == 1);
  EXPECT_TRUE(d.enemyGoalOn == 0 || d.enemyGoalOn == 1);
  EXPECT_TRUE(d.goldGoalOn == 1 || d.enemyGoalOn == 1) << "no goal is on";
  EXPECT_GE(d.goldGoal, 0);
  EXPECT_GE(d.enemyGoal, 0);
  // A goal that is switched on may not ask for more than the level contains, or it could not be
  // reached.
  if (d.goldGoalOn) { EXPECT_LE(d.goldGoal, gold); }
  if (d.enemyGoalOn) { EXPECT_LE(d.enemyGoal, enemies); }
  EXPECT_EQ(d.unused, (std::array<std::int32_t, 3>{0, 0, 0}));
}

TEST_F(ContentTest, LevelFilesParseToTheirSizeAndKeepTheRules) {
  for (const char* pack : kLevelPacks) {
    const Bytes& dsc = M(pack, "pak.dsc");
    const std::int32_t count = I32(dsc, 8 + I32(dsc, 4) + 8);
    for (int i = 1; i <= count; ++i) {
      SCOPED_TRACE(std::string(pack) + " level " + std::to_string(i));
      const Bytes& b = M(pack, std::to_string(i) + ".gl_");
      const TLevelParseResult r = ParseLevelFile(b);
      // Has to stop on failure, since r.level is dereferenced below.
      ASSERT_TRUE(r.level) << r.error;
      EXPECT_EQ(r.bytesUsed, b.size());
      // The start position must come from the file itself and not from the parser's fallback.
      EXPECT_FALSE(r.startFromFallback);
      std::size_t params = 0;
      // Cells of these five kinds take an extra parameter value in the file, so they count twice
      // in the size below.
      for (const TLevelCellData& c : r.level->cells) params += (c.kind == 1 || c.kind == 2 || c.kind == 13 ||
                                                                c.kind == 15 || c.kind == 22);
      // The file is made of 32-bit values. A 3 by 3 level with 8 frame cells of kind 2 and a start
      // cell has 9 cells, 8 parameters and 1 block: 4 * (2 + 9 + 8 + 1 + 2 + 7) = 116 bytes.
      EXPECT_EQ(b.size(), 4 * (2 + r.level->cells.size() + params + r.level->blocks.size() + 2 + 7));
      // The flag is true for levels0.pak alone, the pack whose record says "Hard"; it forbids
      // cells of kind 15 there.
      CheckShippedLevel(*r.level, std::string(pack) == "levels0.pak");
    }
  }
}

TEST_F(ContentTest, PackEmblemsMatchTheFallbackInSize) {
  // The standard pack has an emblem of the same name, and its size is the measure for the one in
  // each level pack.
  const Image fallback = Picture("standart.pak", "pack1.bmp");
  for (const char* pack : kLevelPacks) {
    const Image im = Picture(pack, "pack1.bmp");
    ASSERT_EQ(im.error, "") << pack;
    EXPECT_EQ(im.w, fallback.w) << pack;
    EXPECT_EQ(im.h, fallback.h) << pack;
  }
}

}  // namespace
