// Loading a picture file and choosing its reader by the caller's type id.
#include <cstring>

#include "image/image.h"
#include "image/image_bmp.h"
#include "image/image_gif.h"
#include "image/image_ico.h"
#include "image/image_jpeg.h"
#include "image/image_pcx.h"
#include "image/image_png.h"
#include "image/image_tga.h"
#include "image/image_tiff.h"
#include "image/image_stream.h"
#include "platform/files.h"

namespace {

constexpr const char* kUnsupported = "Unsupported operation for this format";

using ReaderRun = bool (*)(TImage& target, TImageStream& stream, std::int32_t typeId);

// One reader on a temporary object of its own class; the picture reaches target only when the reader succeeds.
template <class Reader, bool kPassesFrame>
bool RunReader(TImage& target, TImageStream& stream, std::int32_t typeId) {
  Reader reader(typeId);
  if (kPassesFrame) reader.info.frameWanted = target.info.frameWanted;
  if (!reader.Decode(stream)) {
    std::memcpy(target.info.errorText, reader.info.errorText, sizeof target.info.errorText);
    return false;
  }
  target.Transfer(reader);
  return true;
}

// Indexed by type id; the GIF, ICO and TIFF readers also get the frame, icon or page wanted.
constexpr ReaderRun kReaders[] = {
    &RunReader<TImageBmp, false>,    // IMAGE_TYPE_BMP
    &RunReader<TImageGif, true>,     // IMAGE_TYPE_GIF
    &RunReader<TImageJpeg, false>,   // IMAGE_TYPE_JPEG
    &RunReader<TImagePng, false>,    // IMAGE_TYPE_PNG
    &RunReader<TImageIco, true>,     // IMAGE_TYPE_ICO
    &RunReader<TImageTiff, true>,    // IMAGE_TYPE_TIFF
    &RunReader<TImageTga, false>,    // IMAGE_TYPE_TGA
    &RunReader<TImagePcx, false>,    // IMAGE_TYPE_PCX
};

}  // namespace

bool TImage::Decode(TImageStream& stream, std::int32_t typeId) {
  constexpr auto kCount = static_cast<std::int32_t>(sizeof kReaders / sizeof kReaders[0]);
  if (typeId < 0 || typeId >= kCount || kReaders[typeId] == nullptr) {
    SetErrorText(kUnsupported);
    return false;
  }
  return kReaders[typeId](*this, stream, typeId);
}

bool TImage::LoadFromFile(std::FILE* file, std::int32_t typeId) {
  TImageStream stream(file);
  return Decode(stream, typeId);
}

bool TImage::LoadFile(const char* path, std::int32_t typeId) {
  if (path == nullptr) return false;
  // Through the platform, so a name in the wrong case still finds its file and the registry sees it open.
  std::FILE* file = plat::OpenCFile(path, "rb");
  if (file == nullptr) return false;
  const bool loaded = LoadFromFile(file, typeId);
  plat::CloseCFile(file);
  return loaded;
}
