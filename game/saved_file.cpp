/*
 * Reads whole files up to a caller's limit and replaces them through the platform layer, leaving
 * the meaning of the bytes to the callers.
 */
#include "game/saved_file.h"

#include <cstdio>

#include "platform/files.h"

bool ReadSavedFile(const char* name, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
  out.clear();
  std::FILE* f = plat::OpenCFile(name, "rb");
  if (f == nullptr) return false;
  out.resize(maxBytes);
  std::size_t total = 0;
  // A short read does not end the loop; an empty file succeeds with no bytes.
  while (total < maxBytes) {
    const std::size_t n = std::fread(out.data() + total, 1, maxBytes - total, f);
    if (n == 0) break;
    total += n;
  }
  out.resize(total);
  plat::CloseCFile(f);
  return true;
}

bool WriteSavedFile(const char* name, const std::vector<std::uint8_t>& bytes) {
  return plat::WriteFileAtomically(name, bytes.data(), bytes.size()) != 0;
}
