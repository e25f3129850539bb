// The program's resource table: lookups by module, name and type (strings without regard to case, or integer
// ids), the copy it keeps, refusals, and handles that die with their resource.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat {
namespace {

// A made-up handle that is only compared, as a module different from nullptr.
HMODULE OtherModule() { return reinterpret_cast<HMODULE>(std::uintptr_t{0x1000}); }

// Walks the whole chain of find, load and lock. Failures come back as marker texts, so a table can
// expect them like contents. The length comes from SizeofResource, because resource data has no
// terminator.
std::string Contents(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name, type);
  if (found == nullptr) return "<none>";
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
  if (bytes == nullptr) return "<unlocked>";
  return std::string(bytes, SizeofResource(module, found));
}

class ResourcesTest : public testing::Test {
 protected:
  // The table outlives the test, and a leftover entry would make a later registration under the
  // same key fail as a duplicate.
  void TearDown() override {
    for (const auto& r : registered_) UnregisterResource(r.module, r.name, r.type);
  }
  BOOL Register(HMODULE module, LPCSTR name, LPCSTR type, const std::string& bytes) {
    const BOOL done = RegisterResource(module, name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    // Only successful registrations are noted, so a refused duplicate does not add a second
    // removal of the first entry.
    if (done != 0) registered_.push_back({module, name, type});
    return done;
  }

 private:
  // Name and type are kept as pointers, not copies, since they may be integer ids. Strings passed
  // to Register must therefore live until TearDown; literals do.
  struct Key {
    HMODULE module;
    LPCSTR name;
    LPCSTR type;
  };
  std::vector<Key> registered_;
};

TEST_F(ResourcesTest, FoundByModuleNameAndTypeWithCaseIgnoredOrById) {
  ASSERT_EQ(Register(nullptr, "Click", "WAV", "program click"), 1);
  ASSERT_EQ(Register(OtherModule(), "CLICK", "WAV", "other click"), 1);
  ASSERT_EQ(Register(nullptr, MAKEINTRESOURCEA(7), "WAV", "seven"), 1);
  ASSERT_EQ(Register(nullptr, "click", MAKEINTRESOURCEA(10), "raw click"), 1);

  const struct {
    HMODULE module;
    LPCSTR name;
    LPCSTR type;
    const char* contents;
  } cases[] = {
      {nullptr, "click", "wav", "program click"},
      {nullptr, "CLICK", "Wav", "program click"},
      {OtherModule(), "click", "WAV", "other click"},
      {nullptr, MAKEINTRESOURCEA(7), "WAV", "seven"},
      {nullptr, "click", MAKEINTRESOURCEA(10), "raw click"},
      {nullptr, MAKEINTRESOURCEA(8), "WAV", "<none>"},
      {nullptr, "clicks", "WAV", "<none>"},
      {nullptr, "seven", "WAV", "<none>"},
      {OtherModule(), MAKEINTRESOURCEA(7), "WAV", "<none>"},
      {nullptr, "click", "BMP", "<none>"},
  };
  for (const auto& c : cases) {
    // An integer id is a small number in a pointer's place. Making a string of it would read from
    // address 7, so it is shown as "#7" instead.
    const std::string name = IS_INTRESOURCE(c.name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(c.name))
                                                    : std::string(c.name);
    EXPECT_EQ(Contents(c.module, c.name, c.type), c.contents) << name;
  }
}

TEST_F(ResourcesTest, KeepsItsOwnCopyAndAnEmptyResourceStillLocks) {
  std::string bytes = "RIFF....WAVE";
  ASSERT_EQ(Register(nullptr, "copy", "WAV", bytes), 1);
  // Overwrites the same buffer in place, so a table that had kept only the pointer would now
  // return x's.
  bytes.assign(bytes.size(), 'x');
  EXPECT_EQ(Contents(nullptr, "copy", "WAV"), "RIFF....WAVE");

  // Called directly because Register passes bytes.data(), which is not null even for an empty
  // string. Null data is accepted with size 0 but refused with size 1, as the next test shows.
  // TearDown knows nothing of this entry, so the test removes it.
  ASSERT_EQ(RegisterResource(nullptr, "empty", "WAV", nullptr, 0), 1);
  HRSRC empty = FindResourceA(nullptr, "empty", "WAV");
  EXPECT_EQ(SizeofResource(nullptr, empty), 0u);
  EXPECT_NE(LockResource(LoadResource(nullptr, empty)), nullptr);
  EXPECT_EQ(UnregisterResource(nullptr, "empty", "WAV"), 1);
}

TEST_F(ResourcesTest, RefusesNamelessDataLessAndDuplicateResources) {
  ASSERT_EQ(Register(nullptr, "taken", "WAV", "first"), 1);
  // Differs from the first entry only in case, so it is a duplicate; the lookup below shows that
  // the first contents stay.
  EXPECT_EQ(RegisterResource(nullptr, "TAKEN", "wav", "again", 5), 0);
  EXPECT_EQ(RegisterResource(nullptr, nullptr, "WAV", "x", 1), 0);
  EXPECT_EQ(RegisterResource(nullptr, "", "WAV", "x", 1), 0);
  EXPECT_EQ(RegisterResource(nullptr, "name", nullptr, "x", 1), 0);
  EXPECT_EQ(RegisterResource(nullptr, "name", "", "x", 1), 0);
  EXPECT_EQ(RegisterResource(nullptr, "name", "WAV", nullptr, 1), 0);
  EXPECT_EQ(Contents(nullptr, "taken", "WAV"), "first");

  EXPECT_EQ(FindResourceA(nullptr, nullptr, "WAV"), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, "taken", nullptr), nullptr);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST_F(ResourcesTest, HandlesOfAnUnregisteredResourceAreRefused) {
  ASSERT_EQ(RegisterResource(nullptr, "gone", "WAV", "bytes", 5), 1);
  HRSRC found = FindResourceA(nullptr, "gone", "WAV");
  HGLOBAL loaded = LoadResource(nullptr, found);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(UnregisterResource(nullptr, "GONE", "wav"), 1);
  EXPECT_EQ(UnregisterResource(nullptr, "gone", "WAV"), 0);
  EXPECT_EQ(FindResourceA(nullptr, "gone", "WAV"), nullptr);
  // Both handles were valid before the removal. They must now be recognised as dead instead of
  // leading to the old data.
  EXPECT_EQ(LoadResource(nullptr, found), nullptr);
  EXPECT_EQ(LockResource(loaded), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, found), 0u);
}

}  // namespace
}  // namespace plat
