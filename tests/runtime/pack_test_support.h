// Helpers for the pack tests: pack files built byte by byte (pack_bytes.h), and a fixture whose temporary folder
// ($TMPDIR) is a fresh folder of its own, so the copies an archive makes can be counted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/runtime/pack_bytes.h"
#include "tests/support/temp_dir.h"

namespace packtest {

class PackTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.file("tmp"));
    tmpdir_.emplace("TMPDIR", dir.file("tmp").c_str());
  }
  void TearDown() override { tmpdir_.reset(); }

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
  std::optional<qbtest::ScopedEnv> tmpdir_;
};

}  // namespace packtest
