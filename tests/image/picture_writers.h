// Picture files written by hand for the image tests, the display tests and the fuzz seeds: GIF (with a real LZW
// encoder), TGA, PCX and ICO, each from a small description. Nothing here reads a file; the readers under test are
// held against the pictures these were made from.
//
// Pixel grids are given top row first, one value per pixel: a palette index, or for true colour 0x00RRGGBB (with
// 0xAA000000 alpha where the format has one).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qbtest {

inline void PutLe16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void PutLe32(std::string& out, std::uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

inline void PutBytes(std::string& out, const std::vector<std::uint8_t>& bytes) {
  out.append(bytes.begin(), bytes.end());
}

// ---------------------------------------------------------------------------------------------------------------
// GIF

// LZW codes of a GIF frame's pixels, packed least significant bit first. A clear code starts the data; when the
// table is full the encoder clears it again, or with deferClear goes on at 12 bits without adding entries.
inline std::vector<std::uint8_t> GifLzw(const std::vector<std::uint8_t>& indices, int minCodeSize,
                                        bool deferClear = false) {
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  int size = minCodeSize + 1;
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  int next = clear + 2;
  std::map<std::uint32_t, int> table;
  const auto emit = [&](int code) {
    bits |= static_cast<std::uint32_t>(code) << count;
    count += size;
    while (count >= 8) {
      out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  };
  const auto reset = [&] {
    table.clear();
    next = clear + 2;
    size = minCodeSize + 1;
  };
  emit(clear);
  if (!indices.empty()) {
    int w = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
      const int k = indices[i];
      const std::uint32_t key = static_cast<std::uint32_t>(w) << 8 | static_cast<std::uint32_t>(k);
      const auto found = table.find(key);
      if (found != table.end()) {
        w = found->second;
        continue;
      }
      emit(w);
      if (next < 4096) {
        table[key] = next++;
        if (next - 1 == (1 << size) && size < 12) ++size;
      }
      if (next == 4096 && !deferClear) {
        emit(clear);
        reset();
      }
      w = k;
    }
    emit(w);
  }
  emit(end);
  if (count > 0) out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  return out;
}

// Data split into sub-blocks of at most 255 bytes, with the terminator.
inline std::string GifSubBlocks(const std::vector<std::uint8_t>& data, bool terminator = true) {
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out.push_back(static_cast<char>(n));
    out.append(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  if (terminator) out.push_back('\0');
  return out;
}

// The 2^(n + 1) table size a packed byte's low bits give for a table of at least `entries` entries.
inline int GifSizeBits(std::size_t entries) {
  int n = 0;
  while ((std::size_t{2} << n) < entries && n < 7) ++n;
  return n;
}

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // width x height, top row first (as seen, also when interlaced)
  std::vector<std::uint8_t> localTable;  // red, green, blue triples; empty for none
  bool interlaced = false;
  int minCodeSize = 0;  // 0: from the table size, at least 2
  bool deferClear = false;
  // A graphic control extension before the frame.
  bool graphicControl = false;
  int disposal = 0;
  int transparentIndex = -1;
  int delay = 0;
  std::string before;  // further raw bytes written before the frame (extensions, junk)
  std::string data;    // when set, the frame's data as written (minimum code size and sub-blocks)
};

struct GifFile {
  int screenWidth = 0, screenHeight = 0;
  std::vector<std::uint8_t> globalTable;  // red, green, blue triples; empty for none
  int globalSizeBits = -1;                // packed low bits; -1: from the table
  std::vector<GifFrame> frames;
  bool trailer = true;
};

inline std::vector<std::uint8_t> GifInterlacedOrder(const GifFrame& f) {
  std::vector<std::uint8_t> out;
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int r = kStart[pass]; r < f.height; r += kStep[pass])
      out.insert(out.end(), f.indices.begin() + static_cast<std::ptrdiff_t>(r) * f.width,
                 f.indices.begin() + static_cast<std::ptrdiff_t>(r + 1) * f.width);
  return out;
}

inline std::string WriteGif(const GifFile& g) {
  std::string out = "GIF89a";
  PutLe16(out, static_cast<unsigned>(g.screenWidth));
  PutLe16(out, static_cast<unsigned>(g.screenHeight));
  const int globalBits = g.globalSizeBits >= 0 ? g.globalSizeBits : GifSizeBits(g.globalTable.size() / 3);
  out.push_back(static_cast<char>((g.globalTable.empty() ? 0 : 0x80) | globalBits));
  out.push_back('\0');  // background colour
  out.push_back('\0');  // aspect
  if (!g.globalTable.empty()) {
    std::vector<std::uint8_t> table = g.globalTable;
    table.resize(std::size_t{3} << (globalBits + 1), 0);
    PutBytes(out, table);
  }
  for (const GifFrame& f : g.frames) {
    out += f.before;
    if (f.graphicControl) {
      out += "\x21\xF9\x04";
      out.push_back(static_cast<char>((f.disposal & 7) << 2 | (f.transparentIndex >= 0 ? 1 : 0)));
      PutLe16(out, static_cast<unsigned>(f.delay));
      out.push_back(static_cast<char>(f.transparentIndex >= 0 ? f.transparentIndex : 0));
      out.push_back('\0');
    }
    out.push_back(',');
    PutLe16(out, static_cast<unsigned>(f.left));
    PutLe16(out, static_cast<unsigned>(f.top));
    PutLe16(out, static_cast<unsigned>(f.width));
    PutLe16(out, static_cast<unsigned>(f.height));
    const int localBits = GifSizeBits(f.localTable.size() / 3);
    out.push_back(static_cast<char>((f.localTable.empty() ? 0 : 0x80 | localBits) | (f.interlaced ? 0x40 : 0)));
    if (!f.localTable.empty()) {
      std::vector<std::uint8_t> table = f.localTable;
      table.resize(std::size_t{3} << (localBits + 1), 0);
      PutBytes(out, table);
    }
    if (!f.data.empty()) {
      out += f.data;
      continue;
    }
    const std::size_t entries = f.localTable.empty() ? std::size_t{2} << globalBits : std::size_t{2} << localBits;
    const int codeSize = f.minCodeSize > 0 ? f.minCodeSize : std::max(2, GifSizeBits(entries) + 1);
    out.push_back(static_cast<char>(codeSize));
    out += GifSubBlocks(GifLzw(f.interlaced ? GifInterlacedOrder(f) : f.indices, codeSize, f.deferClear));
  }
  if (g.trailer) out.push_back(';');
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// TGA

struct TgaFile {
  int imageType = 2;
  int depth = 24;
  int width = 0, height = 0;
  std::uint8_t descriptor = 0;  // 0x20 top row first, 0x10 right to left
  std::string id;
  int colourMapType = 0;
  int colourMapLength = 0;
  int colourMapEntryBits = 24;
  std::vector<std::uint8_t> colourMap;  // as stored
  std::vector<std::uint8_t> data;       // the pixel data as stored
};

inline std::string WriteTga(const TgaFile& t) {
  std::string out;
  out.push_back(static_cast<char>(t.id.size()));
  out.push_back(static_cast<char>(t.colourMapType));
  out.push_back(static_cast<char>(t.imageType));
  PutLe16(out, 0);
  PutLe16(out, static_cast<unsigned>(t.colourMapLength));
  out.push_back(static_cast<char>(t.colourMapEntryBits));
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, static_cast<unsigned>(t.width));
  PutLe16(out, static_cast<unsigned>(t.height));
  out.push_back(static_cast<char>(t.depth));
  out.push_back(static_cast<char>(t.descriptor));
  out += t.id;
  PutBytes(out, t.colourMap);
  PutBytes(out, t.data);
  return out;
}

// One pixel value in a TGA file's own format: an index, 5-5-5 with the top bit from alpha, BGR or BGRA.
inline void PutTgaPixel(std::vector<std::uint8_t>& out, int depth, std::uint32_t v) {
  const std::uint8_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF, a = v >> 24;
  switch (depth) {
    case 8: out.push_back(static_cast<std::uint8_t>(v)); break;
    case 16: {
      const unsigned p = (a ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
      out.push_back(static_cast<std::uint8_t>(p));
      out.push_back(static_cast<std::uint8_t>(p >> 8));
      break;
    }
    case 24: out.insert(out.end(), {b, g, r}); break;
    default: out.insert(out.end(), {b, g, r, a}); break;
  }
}

// The rows of a picture (top row first) in the order and direction the descriptor asks for, raw or run-length
// encoded with packets cut at row ends: runs for repeated values, raw packets for the rest.
inline std::vector<std::uint8_t> TgaPixelData(int width, int height, const std::vector<std::uint32_t>& pixels,
                                              int depth, std::uint8_t descriptor, bool rle) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < height; ++i) {
    const int y = (descriptor & 0x20) ? i : height - 1 - i;
    std::vector<std::uint32_t> row(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width,
                                   pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
    if (descriptor & 0x10) std::reverse(row.begin(), row.end());
    if (!rle) {
      for (std::uint32_t v : row) PutTgaPixel(out, depth, v);
      continue;
    }
    for (int x = 0; x < width;) {
      int run = 1;
      while (x + run < width && run < 128 && row[static_cast<std::size_t>(x + run)] == row[static_cast<std::size_t>(x)])
        ++run;
      if (run > 1) {
        out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
        PutTgaPixel(out, depth, row[static_cast<std::size_t>(x)]);
        x += run;
        continue;
      }
      int raw = 1;
      while (x + raw < width && raw < 128 &&
             (x + raw + 1 >= width ||
              row[static_cast<std::size_t>(x + raw)] != row[static_cast<std::size_t>(x + raw + 1)]))
        ++raw;
      out.push_back(static_cast<std::uint8_t>(raw - 1));
      for (int k = 0; k < raw; ++k) PutTgaPixel(out, depth, row[static_cast<std::size_t>(x + k)]);
      x += raw;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// PCX

struct PcxFile {
  int manufacturer = 10;
  int encoding = 1;
  int bits = 8;
  int planes = 1;
  int bytesPerLine = 0;
  int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::vector<std::uint8_t> headerPalette;  // up to 16 red, green, blue triples
  std::vector<std::uint8_t> data;           // the encoded picture
  std::vector<std::uint8_t> trailer;        // written after the data (the 12 and the 256-colour palette)
};

inline std::string WritePcx(const PcxFile& p) {
  std::string out(128, '\0');
  out[0] = static_cast<char>(p.manufacturer);
  out[1] = 5;
  out[2] = static_cast<char>(p.encoding);
  out[3] = static_cast<char>(p.bits);
  const auto put16 = [&out](std::size_t at, int v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  put16(4, p.xmin);
  put16(6, p.ymin);
  put16(8, p.xmax);
  put16(10, p.ymax);
  for (std::size_t i = 0; i < p.headerPalette.size() && i < 48; ++i)
    out[16 + i] = static_cast<char>(p.headerPalette[i]);
  out[65] = static_cast<char>(p.planes);
  put16(66, p.bytesPerLine);
  PutBytes(out, p.data);
  PutBytes(out, p.trailer);
  return out;
}

// PCX run-length encoding: runs of up to 63, and bytes of 0xC0 or more always written as a run.
inline std::vector<std::uint8_t> PcxRle(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t run = 1;
    while (i + run < raw.size() && run < 63 && raw[i + run] == raw[i]) ++run;
    if (run > 1 || raw[i] >= 0xC0) {
      out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    }
    out.push_back(raw[i]);
    i += run;
  }
  return out;
}

// The lines of a picture of palette indices (top row first) in a PCX layout: packed pixels of `bits` in one plane,
// or `planes` planes of one bit, each line padded to bytesPerLine per plane.
inline std::vector<std::uint8_t> PcxLines(int width, int height, const std::vector<std::uint8_t>& indices, int bits,
                                          int planes, int bytesPerLine) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(bytesPerLine) * planes * height, 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* line = out.data() + static_cast<std::size_t>(bytesPerLine) * planes * y;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t v = indices[static_cast<std::size_t>(y) * width + x];
      if (planes == 1) {
        const int perByte = 8 / bits;
        line[x / perByte] |= static_cast<std::uint8_t>(v << (8 - bits * (x % perByte + 1)));
      } else {
        for (int p = 0; p < planes; ++p)
          if (v & (1 << p)) line[p * bytesPerLine + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// ICO

struct IcoImage {
  int width = 0, height = 0;  // up to 255
  int colourCount = 0;        // the directory's byte
  int bits = 4;               // of the stored rows
  std::vector<std::uint8_t> palette;  // blue, green, red, reserved quads
  std::vector<std::uint8_t> indices;  // width x height, top row first
  std::vector<std::uint8_t> mask;     // width x height, top row first, 1 = transparent; empty for all 0
};

inline std::vector<std::uint8_t> IcoRows(int width, int height, const std::vector<std::uint8_t>& values, int bits) {
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  std::vector<std::uint8_t> out(stride * height, 0);
  for (int r = 0; r < height; ++r) {
    const int y = height - 1 - r;  // bottom-up
    for (int x = 0; x < width; ++x) {
      const std::uint8_t v = values.empty() ? 0 : values[static_cast<std::size_t>(y) * width + x];
      std::uint8_t& b = out[stride * r + static_cast<std::size_t>(x) * bits / 8];
      if (bits == 8) b = v;
      if (bits == 4) b |= static_cast<std::uint8_t>(v << (x % 2 ? 0 : 4));
      if (bits == 1) b |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
    }
  }
  return out;
}

inline std::string WriteIco(const std::vector<IcoImage>& icons, int type = 1) {
  std::string out;
  PutLe16(out, 0);
  PutLe16(out, static_cast<unsigned>(type));
  PutLe16(out, static_cast<unsigned>(icons.size()));
  std::vector<std::string> bodies;
  for (const IcoImage& icon : icons) {
    std::string body;
    PutLe32(body, 40);
    PutLe32(body, static_cast<std::uint32_t>(icon.width));
    PutLe32(body, static_cast<std::uint32_t>(icon.height * 2));
    PutLe16(body, 1);
    PutLe16(body, static_cast<unsigned>(icon.bits));
    body.append(24, '\0');
    PutBytes(body, icon.palette);
    PutBytes(body, IcoRows(icon.width, icon.height, icon.indices, icon.bits));
    PutBytes(body, IcoRows(icon.width, icon.height, icon.mask, 1));
    bodies.push_back(body);
  }
  std::size_t offset = 6 + 16 * icons.size();
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const IcoImage& icon = icons[i];
    out.push_back(static_cast<char>(icon.width));
    out.push_back(static_cast<char>(icon.height));
    out.push_back(static_cast<char>(icon.colourCount));
    out.push_back('\0');
    PutLe16(out, 1);
    PutLe16(out, static_cast<unsigned>(icon.bits));
    PutLe32(out, static_cast<std::uint32_t>(bodies[i].size()));
    PutLe32(out, static_cast<std::uint32_t>(offset));
    offset += bodies[i].size();
  }
  for (const std::string& body : bodies) out += body;
  return out;
}

}  // namespace qbtest
