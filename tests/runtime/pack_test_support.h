// Helpers for the pack tests: pack files built byte by byte, and a fixture whose temporary folder ($TMPDIR) is a
// fresh folder of its own, so the copies an archive makes can be counted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace packtest {

inline std::string U32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

struct Member {
  std::string name;
  std::string bytes;
};

// A well-formed pack: the members' bytes in order from offset 8, then the directory.
inline std::string PackBytes(const std::vector<Member>& members) {
  std::string data, directory;
  for (const auto& m : members) {
    directory += U32(static_cast<std::uint32_t>(m.name.size() + 1)) + m.name + '\0';
    directory += U32(static_cast<std::uint32_t>(8 + data.size())) + U32(static_cast<std::uint32_t>(m.bytes.size()));
    data += m.bytes;
  }
  return U32(static_cast<std::uint32_t>(members.size())) + U32(static_cast<std::uint32_t>(data.size())) + data +
         directory;
}

// A catalogue record: kind, n, n description bytes, graphicsSet, packNumber, levelCount, reserved.
inline std::string Record(std::int32_t kind, const std::string& description, std::int32_t graphicsSet,
                          std::int32_t packNumber, std::int32_t levelCount) {
  return U32(static_cast<std::uint32_t>(kind)) + U32(static_cast<std::uint32_t>(description.size())) + description +
         U32(static_cast<std::uint32_t>(graphicsSet)) + U32(static_cast<std::uint32_t>(packNumber)) +
         U32(static_cast<std::uint32_t>(levelCount)) + U32(0);
}

class PackTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    hadTmpdir_ = old != nullptr;
    if (hadTmpdir_) oldTmpdir_ = old;
    std::filesystem::create_directory(dir.file("tmp"));
    ::setenv("TMPDIR", dir.file("tmp").c_str(), 1);
  }
  void TearDown() override {
    if (hadTmpdir_)
      ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  std::string Pack(const std::string& name, const std::string& bytes) const {
    dir.write(name, bytes);
    return dir.file(name);
  }
  // The names in the temporary folder.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("tmp"))) names.push_back(e.path().string());
    return names;
  }
  std::string TempFolder() const { return dir.file("tmp") + "/"; }

  qbtest::TempDir dir;

 private:
  std::string oldTmpdir_;
  bool hadTmpdir_ = false;
};

}  // namespace packtest
