// qb_pack: makes a pack from files, lists a pack, extracts a member. The content build makes the game's packs with
// it, through the game's own pack writer (TPakArchive::AddFile), so the packs are exactly what the game reads.
//
// A pack is written deterministically (members sorted by name, nothing but their bytes and names) into a
// temporary file beside the target, which is renamed into place only when it is whole.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "runtime/pak_archive.h"

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: qb_pack create <pack> <file or folder>...\n"
    "           makes <pack> of the files; a folder adds every regular file directly inside it.\n"
    "           Each member is named after its file name; members are written in order of their names.\n"
    "           Names must differ even when case is ignored, and at least one member must have bytes (a pack\n"
    "           whose data area is empty reads as having no members).\n"
    "       qb_pack list <pack>\n"
    "           prints one line a member, in directory order: name, size and offset, separated by tabs.\n"
    "       qb_pack extract <pack> <member> <file>\n"
    "           copies the member (its name matched without regard to case) to <file>; \"-\" is standard output.\n"
    "       qb_pack --help\n";

// Returns the exit code for a failure, so a caller can print and leave in one statement.
int Fail(const std::string& message) {
  std::cerr << "qb_pack: " << message << "\n";
  return 1;
}

// The same for steps that answer true or false, such as addFile in Create.
bool Refuse(const std::string& message) {
  Fail(message);
  return false;
}

// Folds only the ASCII letters, whatever the locale: "Data.BIN" becomes "data.bin" and other bytes
// stay as they are.
std::string Folded(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// Gathers and checks all the inputs first, then builds the pack in a temporary file. The target is
// touched only by the final move, so a failure before it leaves an old pack as it was.
int Create(const std::string& target, const std::vector<std::string>& inputs) {
  // Member name -> source file.
  std::map<std::string, std::string> members;
  // Folded name -> source file, kept only to find clashes. The members keep their own spelling and
  // are sorted by it byte by byte, so "B" comes before "a".
  std::map<std::string, std::string> folded;
  bool anyBytes = false;
  auto addFile = [&](const fs::path& file) -> bool {
    const std::string name = file.filename().string();
    // On a clash emplace keeps the first entry, which is how the message can name both files.
    // Giving the same file twice counts as a clash too.
    const auto [it, fresh] = folded.emplace(Folded(name), file.string());
    if (!fresh) return Refuse("two members named " + name + ": " + it->second + " and " + file.string());
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return Refuse("cannot read " + file.string());
    anyBytes = anyBytes || size > 0;
    members[name] = file.string();
    return true;
  };
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
      // The listing is finished before any file is added, so an error in it is reported first. Its
      // order does not matter, since the map sorts the members.
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(input, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
      if (ec) return Fail("cannot list " + input);
      for (const auto& file : files)
        if (!addFile(file)) return 1;
    } else if (fs::is_regular_file(input, ec)) {
      if (!addFile(input)) return 1;
    } else {
      return Fail("no such file: " + input);
    }
  }
  // No members at all is allowed, as from an empty folder, and makes an empty pack; members that
  // are all empty are refused.
  if (!members.empty() && !anyBytes) return Fail("a pack needs at least one member with bytes");

  const fs::path targetPath(target);
  // A bare file name has no parent path, so the current folder stands in. Working in the target's
  // own folder keeps the final move within it.
  const std::string folder = targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";
  char temp[plat::MAX_PATH];
  plat::HANDLE handle = plat::CreateUniqueTempFile(folder.c_str(), "ru", temp);
  if (handle == plat::INVALID_HANDLE_VALUE) return Fail("cannot write in " + folder);
  // An empty pack is its 8-byte header; the writer fills in the rest.
  const char header[8] = {};
  plat::DWORD written = 0;
  const bool headerOk = plat::WriteFile(handle, header, sizeof header, &written, nullptr) == 1;
  // The header has to be written and the handle closed before the archive opens the same file by
  // name.
  plat::CloseHandle(handle);
  bool ok = headerOk;
  {
    // The block destroys the archive before the file is moved or deleted. Members are added in the
    // map's order, which makes the pack the same on every run.
    TPakArchive pak(temp, 0);
    for (const auto& [name, source] : members) {
      if (pak.AddFile(source.c_str()) < 0) {
        ok = false;
        Fail("cannot add " + source);
        break;
      }
    }
  }
  // After a failed step the move is not tried at all; either way the temporary file is deleted.
  if (!ok || plat::MoveFileExA(temp, target.c_str(), plat::MOVEFILE_REPLACE_EXISTING) == 0) {
    plat::DeleteFileA(temp);
    return Fail("cannot write " + target);
  }
  return 0;
}

// Asked before a pack is opened, so that a missing file gets its own message and is not taken for
// a pack without members.
bool PackExists(const std::string& pack) {
  std::string resolved;
  return plat::ResolveFileName(pack.c_str(), resolved);
}

int List(const std::string& pack) {
  if (!PackExists(pack)) return Fail("no such pack: " + pack);
  TPakArchive pak(pack.c_str(), 0);
  for (int i = 0; i < pak.Count(); ++i) {
    const TPakEntry* e = pak.Entry(i);
    std::cout << e->name << '\t' << e->size << '\t' << e->offset << '\n';
  }
  // Output that could not be written, to a full disk for instance, turns into exit code 1.
  return std::cout.good() ? 0 : 1;
}

// The archive hands back the path of a copy of the member. That copy is read whole while the
// archive object still lives, and only then is anything written out.
int Extract(const std::string& pack, const std::string& member, const std::string& out) {
  if (!PackExists(pack)) return Fail("no such pack: " + pack);
  TPakArchive pak(pack.c_str(), 0);
  const char* copy = pak.Extract(member.c_str(), 1);
  if (copy == nullptr) return Fail("no member " + member + " in " + pack);
  std::ifstream in(copy, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A copy that could not be opened has its fail bit set without end of file, so it is caught here
  // and not passed on as an empty member.
  if (!in.good() && !in.eof()) return Fail("cannot read the member " + member);
  if (out == "-") {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return std::cout.good() ? 0 : 1;
  }
  if (plat::WriteFileAtomically(out.c_str(), bytes.data(), bytes.size()) == 0) return Fail("cannot write " + out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  // Create also accepts a pack name with no inputs, which gives an empty pack. The other commands
  // need their exact number of arguments; anything else prints the usage and exits with 2.
  if (args.size() >= 2 && args[0] == "create") return Create(args[1], {args.begin() + 2, args.end()});
  if (args.size() == 2 && args[0] == "list") return List(args[1]);
  if (args.size() == 4 && args[0] == "extract") return Extract(args[1], args[2], args[3]);
  std::cerr << kUsage;
  return 2;
}
