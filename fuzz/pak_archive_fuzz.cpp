// Fuzz target for the pack reader and the catalogue record: every input is read as a pack file (directory,
// extraction of every member, the deletions) and as the "pak.dsc" record of a pack in a folder that the catalogue
// scans, beside the input itself as a second pack.
//
// Built with QB_PAK_SEEDS_MAIN, the same file is the program that writes the seed corpus (fuzz_pak_archive_seeds
// <folder>): the packs and records of the game's own shape, and damaged ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/runtime/pack_bytes.h"

#ifndef QB_PAK_SEEDS_MAIN
#include "platform/files.h"
#include "runtime/pack_catalogue.h"
#include "runtime/pak_archive.h"
#else
#include "fuzz/seed_writer.h"
#endif

namespace {

namespace fs = std::filesystem;
using packtest::Member;
using packtest::PackBytes;
using qbfuzz::WriteFile;

#ifndef QB_PAK_SEEDS_MAIN

// A private folder for the run, also the temporary folder, so copies named after fuzzed members stay inside it.
struct PackWork {
  PackWork() {
    fs::create_directories(folder.root() / "scan");
    fs::create_directories(folder.root() / "tmp");
    ::setenv("TMPDIR", (folder.root() / "tmp").c_str(), 1);
  }
  qbfuzz::WorkFolder folder{"qb-fuzz-pak-"};
};

void ReadAsPack(const std::string& path) {
  TPakArchive pak(path.c_str(), 0);
  pak.Find("PAK.DSC");
  // Every member once with a unique name, the first few also under their own names; then again (handed out
  // from the copies), and deleted.
  const int count = std::min(pak.Count(), 64);
  for (int i = 0; i < count; ++i) pak.ExtractAt(i, i < 8 ? 0 : 1);
  for (int i = 0; i < count; ++i) pak.ExtractAt(i, 1);
  pak.DeleteTempFiles();
}

void ScanAsRecord(const fs::path& folder, const std::string& record, const std::string& pack) {
  WriteFile(folder / "a.pak", PackBytes({{"pak.dsc", record}, {"1.gl_", "level"}}));
  WriteFile(folder / "b.pak", pack);
  const fs::path back = fs::current_path();
  fs::current_path(folder);
  if (ScanPacks() != 0) {
    CopyLevelPackInfo();
    SwitchToLevelPack();
    if (gCurrentPak) gCurrentPak->Extract("1.gl_", 1);
    SwitchToGraphicsPack();
    SwitchToStandardPack();
    SortPacksByNumber();
  }
  ClearPackCatalogue();
  fs::current_path(back);
}

#endif

}  // namespace

#ifndef QB_PAK_SEEDS_MAIN

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PackWork work;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path input = work.folder.root() / "input.pak";
  WriteFile(input, bytes);
  ReadAsPack(input.string());
  ScanAsRecord(work.folder.root() / "scan", bytes, bytes);
  return 0;
}

#else

int main(int argc, char** argv) {
  qbfuzz::SeedWriter seeds(argc, argv);
  if (!seeds) return qbfuzz::SeedWriter::UsageError();
  fs::create_directories(argv[1]);
  using packtest::Record;
  using packtest::U32;
  const std::string level = Record(1, "Easy", 0, 2, 30);
  const std::string levelPack = PackBytes({{"pak.dsc", level}, {"1.gl_", "level one"}, {"pack1.bmp", "BM"}});
  const std::string goodEntry = U32(8) + std::string("pak.dsc") + '\0' + U32(8) + U32(4);
  const std::vector<Member> files = {
      {"level_pack.pak", levelPack},
      {"graphics_pack.pak", PackBytes({{"pak.dsc", Record(2, "Graphics set 0", 0, 0, 0)}, {"grass.bmp", "BM.."}})},
      {"twin_names.pak", PackBytes({{"Twin.bmp", "first"}, {"TWIN.BMP", "second"}, {"empty.wav", ""}})},
      {"unsafe_names.pak", PackBytes({{"../up", "x"}, {"/abs", "y"}, {"a\\b", "z"}, {"..", "w"}})},
      {"empty.pak", std::string(8, '\0')},
      {"n3_d0.pak", U32(3) + U32(0) + goodEntry},
      {"huge_n.pak", U32(0xFFFFFFFFu) + U32(4) + "data" + goodEntry},
      {"huge_l.pak", U32(2) + U32(4) + "data" + goodEntry + U32(0xFFFFFFFFu) + "xx"},
      {"zero_l.pak", U32(1) + U32(4) + "data" + U32(0) + U32(8) + U32(4)},
      {"no_nul.pak", U32(1) + U32(4) + "data" + U32(4) + "name" + U32(8) + U32(4)},
      {"past_end.pak", U32(1) + U32(4) + "data" + U32(2) + "a" + '\0' + U32(6) + U32(0x7FFFFFFFu)},
      {"cut.pak", levelPack.substr(0, levelPack.size() - 5)},
      {"record_level.dsc", level},
      {"record_n0.dsc", Record(2, "", 0, 0, 0)},
      {"record_huge_n.dsc", U32(1) + U32(0x7FFFFFFFu) + U32(0) + U32(0)},
      {"record_cut.dsc", level.substr(0, level.size() - 2)},
  };
  for (const auto& f : files) seeds.Save(f.name.c_str(), f.bytes);
  return seeds.Finish();
}

#endif
