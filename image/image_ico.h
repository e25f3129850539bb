// The ICO reader: one icon of a Windows icon file, chosen by frameWanted, with its palette, its colour rows and its
// transparency mask turned into an alpha channel.
//
// No path of the game comes here; the reader is part of the image library all the same. A file that is not an icon
// file, or an icon number the file does not hold, is refused without an error text.
#pragma once

#include <cstdint>

#include "image/image.h"

class TImageIco : public TImage {
 public:
  explicit TImageIco(std::int32_t typeId) : TImage(typeId) {}

  bool Decode(TImageStream& stream);
};
