#include "image/image_png.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "image/image_stream.h"

namespace {

static_assert(sizeof(png_color) == 3, "palette entries are read as red, green, blue triples");

// What the reader still touches after a jump. It lives in the reader's caller, outside the function that marks the
// return point, so its values are never the indeterminate ones of locals changed before a jump.
struct PngDecodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::uint8_t* row = nullptr;
};

void PngReadCallback(png_structp png, png_bytep buffer, png_size_t length) {
  auto* stream = static_cast<TImageStream*>(png_get_io_ptr(png));
  if (stream->Read(buffer, 1, length) != length) png_error(png, "Read Error");
}

void Release(PngDecodeState& state) {
  std::free(state.row);
  state.row = nullptr;
  png_destroy_read_struct(&state.png, &state.info, nullptr);
}

// Between the return point and the library calls only trivially destructible objects live here, and nothing that
// changes after the mark is read after a jump: everything the failure path needs is in state.
bool RunDecoder(TImagePng& image, TImageStream& stream, PngDecodeState& state) {
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (state.png == nullptr) {
    image.SetErrorText("Failed to create PNG structure");
    return false;
  }
  state.info = png_create_info_struct(state.png);
  if (state.info == nullptr) {
    png_destroy_read_struct(&state.png, nullptr, nullptr);
    image.SetErrorText("Failed to initialize PNG info structure");
    return false;
  }
  if (setjmp(png_jmpbuf(state.png)) != 0) {
    Release(state);
    image.SetErrorText("Error reading PNG file");
    return false;
  }
  png_structp png = state.png;
  png_infop info = state.info;
  png_set_read_fn(png, &stream, PngReadCallback);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const int pixelDepth = bitDepth * png_get_channels(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  int colourType = png_get_color_type(png, info);

  png_color_16p background = nullptr;
  const bool hasBackground = png_get_bKGD(png, info, &background) != 0 && background != nullptr;
  if (pixelDepth != 32) {
    if (hasBackground) {
      png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    } else {
      png_color_16 grey = {0, 192, 192, 192, 192};
      png_set_background(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
    if (pixelDepth > 16) colourType = PNG_COLOR_TYPE_RGB;
  } else if (hasBackground) {
    image.info.transparentColour = {static_cast<std::uint8_t>(background->blue),
                                    static_cast<std::uint8_t>(background->green),
                                    static_cast<std::uint8_t>(background->red), 0};
  }
  if (bitDepth == 16) png_set_strip_16(png);

  const std::int32_t bits = pixelDepth > 16 ? 24 : pixelDepth == 16 ? 8 : pixelDepth;
  if (image.Create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), bits, IMAGE_TYPE_PNG) ==
      nullptr) {
    Release(state);
    image.SetErrorText("Can't allocate memory");
    return false;
  }

  png_colorp entries = nullptr;
  int entryCount = 0;
  if (png_get_PLTE(png, info, &entries, &entryCount) != 0 && entryCount > 0) {
    image.SetPaletteTriples(reinterpret_cast<const std::uint8_t*>(entries), static_cast<std::uint32_t>(entryCount));
  } else if (bitDepth == 2) {
    for (std::uint8_t i = 0; i < 4; ++i) {
      const auto v = static_cast<std::uint8_t>(i * 0x55);
      image.SetPaletteColor(i, v, v, v);
    }
  } else {
    image.SetGreyPalette();
  }

  // Only a paletted file's transparency has an alpha value per entry; grey and colour files name one colour.
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  png_color_16p transparentColour = nullptr;
  plat::RGBQUAD* palette = image.GetPalette();
  if (png_get_tRNS(png, info, &alphas, &alphaCount, &transparentColour) != 0 && alphas != nullptr &&
      palette != nullptr) {
    const std::uint32_t colours = image.header.biClrUsed;
    const std::uint32_t n = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(alphaCount, 0)), colours);
    for (std::uint32_t i = 0; i < n; ++i) palette[i].rgbReserved = alphas[i];
    if (alphaCount == 1 && palette[0].rgbReserved == 0) {
      image.info.transparentIndex = 0;
    } else {
      image.info.paletteAlpha = 1;
      for (std::uint32_t i = n; i < colours; ++i) palette[i].rgbReserved = 255;
    }
  }

  const bool withAlpha = colourType == PNG_COLOR_TYPE_RGB_ALPHA ||
                         (colourType == PNG_COLOR_TYPE_GRAY_ALPHA && pixelDepth == 32);
  if (withAlpha) {
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      png_set_gray_to_rgb(png);
      png_set_expand(png);
    }
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    image.CreateAlpha();
  }
  const int passes = interlaced ? png_set_interlace_handling(png) : 1;
  png_read_update_info(png, info);

  // Room for the row as the transformations deliver it, whatever the estimate from the stored depth says.
  const std::size_t estimate = static_cast<std::size_t>((pixelDepth + 7) / 8) * width + 10;
  const std::size_t rowBytes = std::max<std::size_t>(estimate, png_get_rowbytes(png, info) + 10);
  state.row = static_cast<std::uint8_t*>(std::calloc(rowBytes, 1));
  if (state.row == nullptr) {
    Release(state);
    image.SetErrorText("Can't allocate memory");
    return false;
  }
  std::uint8_t* const row = state.row;
  const auto stride = static_cast<std::size_t>(image.info.stride);
  const auto rows = static_cast<std::int32_t>(height);
  const auto columns = static_cast<std::int32_t>(width);
  for (int pass = 0; pass < passes; ++pass) {
    const bool last = pass == passes - 1;
    for (std::int32_t y = 0; y < rows; ++y) {
      const std::int32_t imageY = rows - 1 - y;
      std::uint8_t* target = image.info.bits + static_cast<std::size_t>(imageY) * stride;
      if (!withAlpha) {
        // libpng adds each pass's pixels to the row it is given, so later passes start from what is stored.
        if (interlaced && pass > 0) std::memcpy(row, target, stride);
        png_read_row(png, row, nullptr);
        if (last && colourType == PNG_COLOR_TYPE_RGB) image.SwapRedBlue(row, static_cast<std::int32_t>(stride));
        if (last && bitDepth == 2) image.Expand2To4(row);
        std::memcpy(target, row, stride);
        continue;
      }
      // The same for alpha pictures: the stored row is turned back into the library's red, green, blue, alpha.
      if (interlaced && pass > 0) {
        for (std::int32_t x = 0; x < columns; ++x) {
          row[4 * x] = target[3 * x + 2];
          row[4 * x + 1] = target[3 * x + 1];
          row[4 * x + 2] = target[3 * x];
          row[4 * x + 3] = image.GetAlpha(x, imageY);
        }
      }
      png_read_row(png, row, nullptr);
      for (std::int32_t x = 0; x < columns; ++x) {
        target[3 * x] = row[4 * x + 2];
        target[3 * x + 1] = row[4 * x + 1];
        target[3 * x + 2] = row[4 * x];
        image.SetAlpha(x, imageY, row[4 * x + 3]);
      }
    }
  }
  std::free(state.row);
  state.row = nullptr;
  png_read_end(png, nullptr);
  png_destroy_read_struct(&state.png, &state.info, nullptr);
  return true;
}

}  // namespace

bool TImagePng::Decode(TImageStream& stream) {
  PngDecodeState state;
  return RunDecoder(*this, stream, state);
}
