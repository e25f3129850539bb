// The seed programs of the fuzz targets (fuzz_<name>_seeds <folder>) write their generated corpus through this:
// it checks the command line, writes each seed file and answers the program's exit code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qbfuzz {

class SeedWriter {
 public:
  SeedWriter(int argc, char** argv) {
    if (argc == 2) {
      folder_ = argv[1];
    } else {
      std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "seeds");
    }
  }

  // False when the command line named no folder; the program then ends with UsageError().
  explicit operator bool() const { return !folder_.empty(); }
  static int UsageError() { return 2; }

  void Save(const char* name, const std::string& bytes) { Write(name, bytes.data(), bytes.size()); }
  void Save(const char* name, const std::vector<std::uint8_t>& bytes) { Write(name, bytes.data(), bytes.size()); }

  // 0 when every seed was written, else 1 after saying which folder could not take them.
  int Finish() const {
    if (failed_ == 0) {
      std::printf("wrote %d seeds\n", written_);
      return 0;
    }
    std::fprintf(stderr, "could not write %d of %d seeds into %s\n", failed_, written_ + failed_, folder_.c_str());
    return 1;
  }

 private:
  void Write(const char* name, const void* data, std::size_t size) {
    const std::string path = folder_ + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok) {
      ok = std::fwrite(data, 1, size, file) == size;
      ok = std::fclose(file) == 0 && ok;
    }
    ok ? ++written_ : ++failed_;
  }

  std::string folder_;
  int written_ = 0;
  int failed_ = 0;
};

}  // namespace qbfuzz
