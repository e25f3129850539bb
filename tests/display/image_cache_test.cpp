// The image cache: lookup by exact name, loading, release and reload on demand, the keep flag over a restore, the
// green key on every picture, and the texture form.
#include <gtest/gtest.h>

#include "display/image_cache.h"
#include "display/shell_globals.h"
#include "platform/display_hooks.h"
#include "tests/display/display_fixture.h"

namespace {

using namespace plat;
using namespace displaytest;

// Runs the global image cache, and at the end a local texture cache, over small BMP files written
// into the test's folder. An entry ties a name to a surface that may be absent: Load fills it at
// once, Get fills it on demand, and Entry looks at it without loading. The tests use that
// difference to tell a released picture from a loaded one. Many rewrite a file between two steps,
// so the pixels read back show whether the file was read again. KeyOf reads a surface's colour
// key, and the live surface count reveals leaks and needless loads.
std::uint32_t KeyOf(LPDIRECTDRAWSURFACE7 s) {
  // Both halves start at a value no test expects, so a call that succeeds without filling the key
  // cannot pass for black or green.
  DDCOLORKEY key = {0xDEADBEEF, 0xDEADBEEF};
  if (s->GetColorKey(DDCKEY_SRCBLT, &key) != DD_OK) return 0xDEADBEEF;
  EXPECT_EQ(key.dwColorSpaceLowValue, key.dwColorSpaceHighValue);
  return key.dwColorSpaceLowValue;
}

class ImageCache : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The pictures are const members, so they are already built when SetUp encodes them.
    WriteFile("a.bmp", BmpBytes(red));
    WriteFile("b.bmp", BmpBytes(blue));
  }
  const Picture red{4, 3, 0x00FF0000};
  const Picture blue{4, 3, 0x000000FF};
  const Picture white{4, 3, 0x00FFFFFF};
  static constexpr std::uint32_t kGreenPixel = 0x0000FF00;
};

TEST_F(ImageCache, FindMatchesTheFirstEntryOfExactlyThatName) {
  EXPECT_EQ(gImageCache.Count(), 0);
  EXPECT_EQ(gImageCache.Capacity(), 0);
  EXPECT_EQ(gImageCache.Find("btn.bmp"), -1);
  EXPECT_EQ(gImageCache.AddEntry("btn.bmp", 0), 0);
  // An entry without a name takes index 1, so the later searches for "b.bmp" have to get past it.
  EXPECT_EQ(gImageCache.AddEntry(nullptr, 0), 1);
  EXPECT_EQ(gImageCache.AddEntry("b.bmp", 0), 2);
  // A repeated name is not merged: it gets index 3, and Find still answers 0, the lowest match.
  EXPECT_EQ(gImageCache.AddEntry("btn.bmp", 0), 3);
  EXPECT_EQ(gImageCache.Find("btn.bmp"), 0);
  EXPECT_EQ(gImageCache.Find("b.bmp"), 2);
  EXPECT_EQ(gImageCache.Find("Btn.bmp"), -1);
  EXPECT_EQ(gImageCache.Find(""), -1);
  // A null name finds nothing, not even the entry at index 1 that was added with null.
  EXPECT_EQ(gImageCache.Find(nullptr), -1);
  EXPECT_EQ(gImageCache.GetByName("b.bmp"), gImageCache.Get(2));
  // The comparison above would also hold if both sides were null, so this rules that out.
  EXPECT_NE(gImageCache.GetByName("b.bmp"), nullptr);
  EXPECT_EQ(gImageCache.GetByName("B.bmp"), nullptr);
  EXPECT_EQ(gImageCache.GetByName(nullptr), nullptr);
}

TEST_F(ImageCache, LoadAppendsANewGreenKeyedEntryEveryTime) {
  const std::int32_t first = gImageCache.Load(gDirectDraw, "a.bmp", 0);
  const std::int32_t second = gImageCache.Load(gDirectDraw, "a.bmp", 1);
  // A file that cannot be read still takes an index, so a result of 0 or more does not prove that
  // there is a picture.
  const std::int32_t missing = gImageCache.Load(gDirectDraw, "missing.bmp", 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(missing, 2);
  ASSERT_NE(gImageCache.Entry(first)->surface, nullptr);
  // Two loads of one name make two surfaces, so releasing one entry leaves the other's picture
  // intact.
  EXPECT_NE(gImageCache.Entry(first)->surface, gImageCache.Entry(second)->surface);
  EXPECT_EQ(gImageCache.Entry(missing)->surface, nullptr);
  EXPECT_EQ(gImageCache.Entry(second)->keep, 1);
  for (const std::int32_t i : {first, second}) {
    EXPECT_EQ(Read(gImageCache.Get(i)), red);
    EXPECT_EQ(KeyOf(gImageCache.Get(i)), kGreenPixel);
  }
}

TEST_F(ImageCache, ReleasedPictureIsLoadedAgainFromItsFileUnderTheSameIndex) {
  // Surfaces are counted against a baseline because others may already be alive before the test
  // loads its own.
  const int baseline = test::LiveSurfaceCount();
  const std::int32_t i = gImageCache.Load(gDirectDraw, "a.bmp", 0);
  EXPECT_EQ(test::LiveSurfaceCount(), baseline + 1);
  gImageCache.Release(i);
  EXPECT_EQ(gImageCache.Entry(i)->surface, nullptr);
  EXPECT_EQ(test::LiveSurfaceCount(), baseline);
  gImageCache.Release(i);  // no reference count: a second release is harmless

  // The file now differs from the first load, so white pixels can only come from reading it again.
  WriteFile("a.bmp", BmpBytes(white));
  LPDIRECTDRAWSURFACE7 again = gImageCache.Get(i);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Read(again), white);
  EXPECT_EQ(KeyOf(again), kGreenPixel);
  // Once reloaded, the same pointer is handed out again and no second surface is made.
  EXPECT_EQ(gImageCache.Get(i), again);
  EXPECT_EQ(gImageCache.Count(), 1);
}

TEST_F(ImageCache, PictureThatCannotBeLoadedIsTriedAtEveryRequest) {
  const std::int32_t i = gImageCache.AddEntry("late.bmp", 0);
  EXPECT_EQ(gImageCache.Get(i), nullptr);
  EXPECT_EQ(gImageCache.Get(i), nullptr);
  WriteFile("late.bmp", BmpBytes(blue));
  // Without a display nothing is loaded.
  LPDIRECTDRAW7 display = gDirectDraw;
  // Get takes no display argument and depends on this global, which must be put back before the
  // calls below can load.
  gDirectDraw = nullptr;
  EXPECT_EQ(gImageCache.Get(i), nullptr);
  gDirectDraw = display;
  ASSERT_NE(gImageCache.Get(i), nullptr);
  EXPECT_EQ(Read(gImageCache.Get(i)), blue);
  EXPECT_EQ(KeyOf(gImageCache.Get(i)), kGreenPixel);
}

TEST_F(ImageCache, IndexesOutsideTheListAreIgnored) {
  const std::int32_t i = gImageCache.Load(gDirectDraw, "a.bmp", 0);
  LPDIRECTDRAWSURFACE7 surface = gImageCache.Get(i);
  const int live = test::LiveSurfaceCount();
  // The list holds one entry, so 1 is the first index past its end; -1 and 10000 lie further out
  // on either side.
  for (const std::int32_t bad : {-1, 1, 10000}) {
    EXPECT_EQ(gImageCache.Get(bad), nullptr);
    gImageCache.Release(bad);
    gImageCache.Reload(gDirectDraw, bad);
  }
  EXPECT_EQ(gImageCache.Get(i), surface);
  EXPECT_EQ(test::LiveSurfaceCount(), live);
  EXPECT_EQ(gImageCache.Count(), 1);
}

TEST_F(ImageCache, ReloadLeavesAnEntryThatHasASurfaceAlone) {
  const std::int32_t i = gImageCache.Load(gDirectDraw, "a.bmp", 0);
  LPDIRECTDRAWSURFACE7 surface = gImageCache.Get(i);
  WriteFile("a.bmp", BmpBytes(white));
  test::LoseAllSurfaces();
  // Reload goes by whether the entry has a surface, not by whether that surface is lost, so the
  // loss is still reported afterwards.
  gImageCache.Reload(gDirectDraw, i);
  EXPECT_EQ(gImageCache.Get(i), surface);
  EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
}

TEST_F(ImageCache, RestoreAllReloadsOnlyTheKeptEntries) {
  const std::int32_t kept = gImageCache.Load(gDirectDraw, "a.bmp", 1);
  const std::int32_t other = gImageCache.Load(gDirectDraw, "b.bmp", 0);
  const int live = test::LiveSurfaceCount();
  WriteFile("a.bmp", BmpBytes(white));
  // The result counts entries, not reloads: it is 2 although only the kept picture comes back.
  EXPECT_EQ(gImageCache.RestoreAll(gDirectDraw), 2);
  // Both surfaces go and one returns, hence one fewer than before.
  EXPECT_EQ(test::LiveSurfaceCount(), live - 1);
  ASSERT_NE(gImageCache.Entry(kept)->surface, nullptr);
  EXPECT_EQ(Read(gImageCache.Entry(kept)->surface), white);
  EXPECT_EQ(KeyOf(gImageCache.Entry(kept)->surface), kGreenPixel);
  EXPECT_EQ(gImageCache.Entry(other)->surface, nullptr);
  // The picture that was not kept is only postponed: the next Get loads it.
  ASSERT_NE(gImageCache.Get(other), nullptr);
  EXPECT_EQ(KeyOf(gImageCache.Get(other)), kGreenPixel);
}

TEST_F(ImageCache, ReleaseAllKeepsTheEntriesAndClearDropsThem) {
  const int baseline = test::LiveSurfaceCount();
  gImageCache.Load(gDirectDraw, "a.bmp", 1);
  gImageCache.Load(gDirectDraw, "b.bmp", 0);
  // The keep flag does not protect a surface here: the first entry was loaded with 1 and loses its
  // surface too.
  EXPECT_EQ(gImageCache.ReleaseAll(), 2);
  EXPECT_EQ(test::LiveSurfaceCount(), baseline);
  EXPECT_EQ(gImageCache.Count(), 2);
  EXPECT_EQ(gImageCache.Find("b.bmp"), 1);
  EXPECT_EQ(gImageCache.Entry(0)->surface, nullptr);

  // This brings one surface back so that Clear has something to release.
  gImageCache.Get(0);
  EXPECT_EQ(test::LiveSurfaceCount(), baseline + 1);
  gImageCache.Clear();
  EXPECT_EQ(test::LiveSurfaceCount(), baseline);
  EXPECT_EQ(gImageCache.Count(), 0);
  EXPECT_EQ(gImageCache.Find("a.bmp"), -1);
}

TEST_F(ImageCache, RereadAllRefillsTheLoadedSurfacesFromTheirFiles) {
  EXPECT_EQ(gImageCache.RereadAll(), 0);
  const std::int32_t loaded = gImageCache.Load(gDirectDraw, "a.bmp", 0);
  const std::int32_t released = gImageCache.Load(gDirectDraw, "b.bmp", 0);
  gImageCache.Release(released);
  LPDIRECTDRAWSURFACE7 surface = gImageCache.Get(loaded);
  WriteFile("a.bmp", BmpBytes(white));
  // Both entries are counted, but only the one with a surface is refilled; the released one stays
  // empty.
  EXPECT_EQ(gImageCache.RereadAll(), 2);
  // The surface is refilled in place, so pointers that callers already hold stay valid and show
  // the new pixels.
  EXPECT_EQ(gImageCache.Entry(loaded)->surface, surface);
  EXPECT_EQ(Read(surface), white);
  EXPECT_EQ(gImageCache.Entry(released)->surface, nullptr);
}

TEST_F(ImageCache, RefusedAppendKeepsNoEntryAndNoSurface) {
  // The list grows in steps until the next step would pass its limit.
  while (gImageCache.AddEntry("x.bmp", 0) >= 0) ASSERT_LE(gImageCache.Count(), TPtrArray::kMaxCapacity);
  // The loop above ends at the first negative index; its assertion stops the test should the list
  // grow past the limit.
  const std::int32_t full = gImageCache.Count();
  const int live = test::LiveSurfaceCount();
  EXPECT_EQ(gImageCache.Load(gDirectDraw, "a.bmp", 0), -1);
  // An unchanged count means that a surface made for the refused entry, if there was one, has been
  // released.
  EXPECT_EQ(test::LiveSurfaceCount(), live);
  EXPECT_EQ(gImageCache.Count(), full);
  // What a caller then does with the -1 does nothing.
  gImageCache.Release(-1);
  gImageCache.Reload(gDirectDraw, -1);
  EXPECT_EQ(gImageCache.Get(-1), nullptr);
}

TEST_F(ImageCache, TextureCacheKeysBlackAndLoadsByKind) {
  TTextureCache textures;
  const std::int32_t plain = textures.LoadTexture(gDirectDraw, "a.bmp", 1);
  const std::int32_t paletted = textures.LoadPalettedTexture(gDirectDraw, "a.bmp", 1);
  const std::int32_t empty = textures.AddTextureEntry("b.bmp", 0);
  ASSERT_NE(textures.Entry(plain)->surface, nullptr);
  // Textures use black as their key, where the image cache uses green.
  EXPECT_EQ(KeyOf(textures.Entry(plain)->surface), 0u);
  EXPECT_EQ(Read(textures.Entry(plain)->surface), red);
  // The paletted form asks for the stored texture format, which nothing fills: it never loads.
  EXPECT_EQ(textures.Entry(paletted)->kind, 1);
  EXPECT_EQ(textures.Entry(paletted)->surface, nullptr);
  EXPECT_EQ(textures.Entry(empty)->kind, 1);

  // A new texture entry starts as kind 1, the paletted form that does not load here. With kind 0
  // the same entry loads from its file.
  textures.Entry(empty)->kind = 0;
  textures.ReloadTexture(gDirectDraw, empty);
  ASSERT_NE(textures.Entry(empty)->surface, nullptr);
  EXPECT_EQ(KeyOf(textures.Entry(empty)->surface), 0u);
  // Again every entry is counted, three in all, while only those with the keep flag are loaded
  // again. The entry added with 0 therefore ends without a surface.
  EXPECT_EQ(textures.RestoreAllTextures(gDirectDraw), 3);
  EXPECT_NE(textures.Entry(plain)->surface, nullptr);
  EXPECT_EQ(textures.Entry(empty)->surface, nullptr);
  textures.ReloadTexture(gDirectDraw, 7);
}

}  // namespace
