// What the fuzz targets share: the check that ends a run where a reader breaks its promise, and a private folder
// for the targets whose readers take their input as a file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace qbfuzz {

// Aborts, so that the fuzzer keeps the input that broke the condition.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

// The bytes as the whole content of the file at path.
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder in the temporary folder, named prefix and a random number, removed with all it holds at the end.
class WorkFolder {
 public:
  explicit WorkFolder(const std::string& prefix) {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()));
    std::filesystem::create_directories(root_);
  }
  ~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace qbfuzz
