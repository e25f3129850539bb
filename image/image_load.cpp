// Loading a picture file and choosing its reader by the caller's type id.
#include <cstring>

#include "image/image.h"
#include "image/image_jpeg.h"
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

// Indexed by type id. The readers of the other formats join here; until then their ids fail like unknown ones.
constexpr ReaderRun kReaders[] = {
    nullptr,                         // IMAGE_TYPE_BMP
    nullptr,                         // IMAGE_TYPE_GIF (passes the frame wanted)
    &RunReader<TImageJpeg, false>,   // IMAGE_TYPE_JPEG
    nullptr,                         // IMAGE_TYPE_PNG
    nullptr,                         // IMAGE_TYPE_ICO (passes the frame wanted)
    nullptr,                         // IMAGE_TYPE_TIFF (passes the frame wanted)
    nullptr,                         // IMAGE_TYPE_TGA
    nullptr,                         // IMAGE_TYPE_PCX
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
