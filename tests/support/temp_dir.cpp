/*
 * Gives tests a folder, a current directory and environment variables that are put back when the
 * objects go out of scope. Each constructor saves or creates what its destructor needs. A TempDir
 * declared before the ScopedCurrentDir that enters it is destroyed after it, so the process has
 * left the folder by the time it is removed.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace qbtest {

TempDir::TempDir() {
  std::random_device rd;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / ("qbtest-" + std::to_string(rd()));
    std::error_code ec;
    // An existing folder answers false, so a name already taken leads to another try and is never
    // adopted.
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate.string();
      return;
    }
  }
  ADD_FAILURE() << "could not make a temporary folder";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The path is empty when no folder could be made, and then nothing may be removed.
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::exists(const std::string& name) const { return fs::exists(file(name)); }

ScopedCurrentDir::ScopedCurrentDir(const std::string& path) {
  previous_ = fs::current_path().string();
  fs::current_path(path);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

ScopedEnv::ScopedEnv(const std::string& name, const char* value) : name_(name) {
  // The old value is copied, because changing the variable may invalidate the pointer getenv
  // returned.
  if (const char* old = std::getenv(name_.c_str())) {
    old_ = old;
    hadOld_ = true;
  }
  if (value != nullptr)
    ::setenv(name_.c_str(), value, 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (hadOld_)
    ::setenv(name_.c_str(), old_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

}  // namespace qbtest
