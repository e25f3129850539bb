// Input as the window procedure sees it: key messages with their lParam bits, the characters TranslateMessage
// makes, system keys, mouse coordinates and the release on focus loss; key positions and the letterbox mapping.
#include <gtest/gtest.h>

#include <vector>

#include "platform/detail/backend_driver.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace {

using namespace plat;
using headless::InputEvent;
using headless::InputKind;

// Adds nothing to the default handling, because these tests judge the messages taken from the
// queue and not what a procedure receives.
LRESULT QuietProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowInput : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first so that the class name and the single window are free again. It also
    // clears held keys and lock states, which lets a test call SetUp again between its own cases.
    headless::Reset();
    WNDCLASSA wc{};
    wc.lpfnWndProc = QuietProc;
    wc.lpszClassName = "Grib";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(WS_EX_APPWINDOW, "Grib", "t", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Activation is sent straight to the procedure and not queued, so the first Run starts with an
    // empty queue and its indices count from the test's own events.
    ShowWindow(hwnd, SW_SHOW);
  }
  void TearDown() override { headless::Reset(); }

  // Delivers the events now and returns the queue, each message translated as the game's loop does.
  std::vector<MSG> Run(std::vector<InputEvent> events) {
    // The helpers and tables leave the time at 0; stamping every event with the current time makes
    // all of them due at once, so their order in the vector is the order of delivery.
    for (auto& e : events) e.at = headless::Now();
    headless::Schedule(events);
    std::vector<MSG> out;
    MSG m;
    // Each message is stored before it is translated, so a WM_CHAR made by TranslateMessage turns
    // up in a later round of the same loop, after its key message. Nothing is dispatched: the
    // window procedure does not run, and a key that it would act on has no such effect here.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      out.push_back(m);
      TranslateMessage(&m);
    }
    return out;
  }

  // Counts WM_CHAR alone, so a key pressed with Alt, which arrives as a system key, must leave the
  // list empty.
  static std::vector<int> Chars(const std::vector<MSG>& msgs) {
    std::vector<int> out;
    for (const MSG& m : msgs)
      if (m.message == WM_CHAR) out.push_back(static_cast<int>(m.wParam));
    return out;
  }

  HWND hwnd = nullptr;
};

// The time of 0 is only a filler, which Run overwrites.
InputEvent Down(int vk) { return {0, InputKind::KeyDown, vk}; }
InputEvent Up(int vk) { return {0, InputKind::KeyUp, vk}; }

// Set when the key was already down before the message: clear on a first press, set on repeats and
// on the release.
constexpr LPARAM kPrevious = LPARAM{1} << 30;
// Set on a release and clear on a press. The shift is done on an unsigned 32-bit value, since bit
// 31 is the sign bit of a signed one.
constexpr LPARAM kTransition = static_cast<LPARAM>(std::uint32_t{1} << 31);

TEST_F(WindowInput, AutoRepeatRepeatsKeyDownWithThePreviousStateBit) {
  const auto msgs = Run({Down(VK_LEFT), Down(VK_LEFT), Down(VK_LEFT), Up(VK_LEFT)});
  ASSERT_EQ(msgs.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(msgs[i].message, WM_KEYDOWN);
    EXPECT_EQ(msgs[i].wParam, static_cast<WPARAM>(VK_LEFT));
    // The low word is 1 in every message: three presses stay three messages and are not merged
    // into one with a count of 3.
    EXPECT_EQ(msgs[i].lParam & 0xFFFF, 1) << "repeat count";
    EXPECT_EQ((msgs[i].lParam >> 16) & 0xFF, 0x4B) << "scan code";
    // Scan code 0x4B is shared with the keypad's 4, and bit 24 is what marks the separate arrow
    // key.
    EXPECT_NE(msgs[i].lParam & (LPARAM{1} << 24), 0) << "an extended key";
    // Only the first press finds the key up, so the bit is clear for message 0 and set for 1 and
    // 2.
    EXPECT_EQ((msgs[i].lParam & kPrevious) != 0, i > 0) << "message " << i;
    EXPECT_EQ(msgs[i].lParam & kTransition, 0);
  }
  EXPECT_EQ(msgs[3].message, WM_KEYUP);
  EXPECT_NE(msgs[3].lParam & kPrevious, 0);
  EXPECT_NE(msgs[3].lParam & kTransition, 0);
}

TEST_F(WindowInput, TranslateMakesPrintableAndControlCharacters) {
  struct Case {
    const char* what;
    std::vector<InputEvent> keys;
    std::vector<int> chars;
  };
  // Shift and Control count for as long as they are held, while Caps Lock flips on a press that
  // finds it up. Three presses of a held Caps Lock with one release are therefore one flip and
  // give 'B'; two full presses are two flips and give 'a'. Under Caps Lock, Shift turns a letter
  // back to lower case but still makes '2' into '@'.
  const Case cases[] = {
      {"letter", {Down('A'), Up('A')}, {'a'}},
      {"shifted letter", {Down(VK_SHIFT), Down('A'), Up('A'), Up(VK_SHIFT)}, {'A'}},
      {"shifted digit and slash", {Down(VK_SHIFT), Down('1'), Down(VK_OEM_2), Up(VK_SHIFT)}, {'!', '?'}},
      {"shift released", {Down(VK_SHIFT), Up(VK_SHIFT), Down(VK_OEM_7)}, {'\''}},
      {"space and keypad", {Down(VK_SPACE), Down(VK_NUMPAD7), Down(VK_DECIMAL)}, {' ', '7', '.'}},
      {"control characters", {Down(VK_BACK), Down(VK_TAB), Down(VK_RETURN), Down(VK_ESCAPE)}, {8, 9, 13, 27}},
      {"repeats type again", {Down('Z'), Down('Z'), Down('Z')}, {'z', 'z', 'z'}},
      {"keys without a character", {Down(VK_LEFT), Down(VK_F1), Down(VK_INSERT), Down(VK_DELETE)}, {}},
      {"control with a letter", {Down(VK_CONTROL), Down('C')}, {}},
      {"alt with a letter", {Down(VK_MENU), Down('X')}, {}},
      {"caps lock turns letters only", {Down(VK_CAPITAL), Up(VK_CAPITAL), Down('A'), Down('1'), Down(VK_OEM_4)},
       {'A', '1', '['}},
      {"shift under caps lock", {Down(VK_CAPITAL), Up(VK_CAPITAL), Down(VK_SHIFT), Down('A'), Down('2')}, {'a', '@'}},
      {"caps lock pressed twice", {Down(VK_CAPITAL), Up(VK_CAPITAL), Down(VK_CAPITAL), Up(VK_CAPITAL), Down('A')},
       {'a'}},
      {"held caps lock flips once", {Down(VK_CAPITAL), Down(VK_CAPITAL), Down(VK_CAPITAL), Up(VK_CAPITAL), Down('B')},
       {'B'}},
  };
  for (const Case& c : cases) {
    // Every case needs a fresh keyboard: some end with Control, Alt or Shift still down or Caps
    // Lock on, which would change the characters of the next one.
    SetUp();
    const auto msgs = Run(c.keys);
    EXPECT_EQ(Chars(msgs), c.chars) << c.what;
  }
}

TEST_F(WindowInput, NumLockOffMakesTheKeypadNavigationKeys) {
  // The lock is on after a reset, so the first press turns it off and the second turns it on
  // again. The last keypad 8 is therefore a digit once more, and the only key here that types.
  const auto msgs = Run({Down(VK_NUMLOCK), Up(VK_NUMLOCK), Down(VK_NUMPAD8), Up(VK_NUMPAD8), Down(VK_NUMPAD0),
                         Down(VK_DECIMAL), Down(VK_NUMPAD9), Down(VK_NUMLOCK), Up(VK_NUMLOCK), Down(VK_NUMPAD8)});
  std::vector<WPARAM> downs;
  for (const MSG& m : msgs) {
    // The wParam of a WM_CHAR is a character code and not a virtual key, so those messages must
    // not be compared with key values.
    if (m.message != WM_KEYDOWN && m.message != WM_KEYUP) continue;
    if (m.message == WM_KEYDOWN) downs.push_back(m.wParam);
    // The keypad keeps its own, not extended, scan codes.
    if (m.wParam == VK_UP) {
      // The separate Up arrow has the same scan code 0x48 but with bit 24 set; a clear bit tells
      // the program that the keypad was used.
      EXPECT_EQ((m.lParam >> 16) & 0xFF, 0x48);
      EXPECT_EQ(m.lParam & (LPARAM{1} << 24), 0);
    }
  }
  const std::vector<WPARAM> want = {VK_NUMLOCK, VK_UP,     VK_INSERT, VK_DELETE,
                                    VK_PRIOR,   VK_NUMLOCK, VK_NUMPAD8};
  EXPECT_EQ(downs, want);
  EXPECT_EQ(Chars(msgs), std::vector<int>{'8'}) << "navigation keys type nothing";
  // Messages 0 and 1 are Num Lock's press and release, and 2 is the press of keypad 8, which makes
  // 3 its release.
  EXPECT_EQ(msgs[3].message, WM_KEYUP);
  EXPECT_EQ(msgs[3].wParam, static_cast<WPARAM>(VK_UP)) << "the release matches its press";
}

TEST_F(WindowInput, CharacterFollowsItsKeyBeforeLaterInput) {
  const auto msgs = Run({Down('Q'), Up('Q'), Down(VK_BACK)});
  std::vector<UINT> order;
  for (const MSG& m : msgs) order.push_back(m.message);
  // All three events are due at the same moment, yet the character of Q comes before Q's release.
  // A made character has to overtake input that is still waiting, or fast typing would separate
  // characters from their keys.
  EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR}));
}

TEST_F(WindowInput, AltCombinationsAndF10AreSystemKeys) {
  const auto msgs = Run({Down(VK_F10), Up(VK_F10), Down(VK_MENU), Down('X'), Up('X'), Up(VK_MENU), Down('X')});
  std::vector<UINT> order;
  for (const MSG& m : msgs) order.push_back(m.message);
  // F10 is a system key on its own, while X is one only as long as Alt is held. The last X comes
  // after Alt's release, so it is an ordinary key again and the only one followed by a WM_CHAR.
  EXPECT_EQ(order, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP,
                                      WM_SYSKEYUP, WM_KEYDOWN, WM_CHAR}));
  // Message 3 is X pressed under Alt. Message 0 is F10 without Alt, a system key whose context bit
  // stays clear, so the bit reports Alt and not the kind of message.
  EXPECT_NE(msgs[3].lParam & (LPARAM{1} << 29), 0) << "Alt context bit";
  EXPECT_EQ(msgs[0].lParam & (LPARAM{1} << 29), 0);
}

TEST_F(WindowInput, MouseCoordinatesAreClampedToTheScreen) {
  // The third value is the key, which mouse events do not use; x and y follow it. On the 800 x 600
  // screen x is held to 0..799 and y to 0..599, so (900, -20) becomes (799, 0).
  const auto msgs = Run({{0, InputKind::MouseMove, 0, 900, -20},
                         {0, InputKind::LeftDown, 0, 10, 700},
                         {0, InputKind::RightDown, 0, 799, 599},
                         {0, InputKind::RightUp, 0, 5, 6},
                         {0, InputKind::LeftUp, 0, -1, 3}});
  struct Want {
    UINT message;
    WPARAM buttons;
    int x, y;
  };
  const Want want[] = {{WM_MOUSEMOVE, 0, 799, 0},
                       {WM_LBUTTONDOWN, MK_LBUTTON, 10, 599},
                       {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 799, 599},
                       {WM_RBUTTONUP, MK_LBUTTON, 5, 6},
                       {WM_LBUTTONUP, 0, 0, 3}};
  ASSERT_EQ(msgs.size(), std::size(want));
  for (std::size_t i = 0; i < msgs.size(); ++i) {
    EXPECT_EQ(msgs[i].message, want[i].message) << i;
    // The buttons are those held after the event: a press includes its own button and a release
    // does not. The right release therefore still shows the left button, and the final left
    // release shows none.
    EXPECT_EQ(msgs[i].wParam, want[i].buttons) << i;
    EXPECT_EQ(GET_X_LPARAM(msgs[i].lParam), want[i].x) << i;
    EXPECT_EQ(GET_Y_LPARAM(msgs[i].lParam), want[i].y) << i;
  }
}

TEST_F(WindowInput, LosingFocusWithTheLeftButtonDownReleasesIt) {
  // The release is made when the focus goes, at the place of the press and ahead of the
  // WM_ACTIVATE, so a drag ends while the window is still active. The real release at (1, 1) then
  // finds no button down and yields no message.
  const auto msgs = Run({{0, InputKind::LeftDown, 0, 120, 340},
                         {0, InputKind::FocusLost},
                         {0, InputKind::LeftUp, 0, 1, 1},
                         {0, InputKind::FocusGained}});
  ASSERT_EQ(msgs.size(), 4u) << "the late real release is not a second one";
  EXPECT_EQ(msgs[1].message, WM_LBUTTONUP);
  EXPECT_EQ(msgs[1].wParam, 0u);
  EXPECT_EQ(GET_X_LPARAM(msgs[1].lParam), 120);
  EXPECT_EQ(GET_Y_LPARAM(msgs[1].lParam), 340);
  EXPECT_EQ(msgs[2].message, WM_ACTIVATE);
  EXPECT_EQ(LOWORD(msgs[2].wParam), WA_INACTIVE);
  EXPECT_EQ(msgs[3].message, WM_ACTIVATE);
  EXPECT_EQ(LOWORD(msgs[3].wParam), WA_ACTIVE);

  // The button counts as up by now, so a second focus loss gives its WM_ACTIVATE alone.
  EXPECT_EQ(Run({{0, InputKind::FocusLost}}).size(), 1u) << "no release without a press";
}

TEST_F(WindowInput, MinimisingAndRestoringActivateWithTheMinimisedFlag) {
  const auto msgs = Run({{0, InputKind::Minimize}, {0, InputKind::Restore}});
  ASSERT_EQ(msgs.size(), 2u);
  // The high word of the wParam is the minimised flag and the low word the activation state;
  // restoring has to clear the first as well as set the second.
  EXPECT_EQ(HIWORD(msgs[0].wParam), 1);
  EXPECT_EQ(LOWORD(msgs[1].wParam), WA_ACTIVE);
  EXPECT_EQ(HIWORD(msgs[1].wParam), 0);
}

TEST_F(WindowInput, InputBeforeTheWindowExistsIsDropped) {
  // Destroying the fixture's window leaves no window that input could be addressed to, so neither
  // the key nor the mouse move is queued.
  DestroyWindow(hwnd);
  EXPECT_TRUE(Run({Down('A'), {0, InputKind::MouseMove, 0, 3, 4}}).empty());
}

TEST(KeyPositions, UsLayoutPositionsGiveTheirVirtualKeys) {
  // USB HID usage ids of the positions, as SDL's scancodes number them.
  const std::pair<int, int> rows[] = {
      {4, 'A'},          {29, 'Z'},         {30, '1'},          {39, '0'},        {40, VK_RETURN},
      {88, VK_RETURN},   {41, VK_ESCAPE},   {42, VK_BACK},      {43, VK_TAB},     {44, VK_SPACE},
      {45, 189},         {46, 187},         {47, 219},          {48, 221},        {49, 220},
      {51, 186},         {52, 222},         {53, 192},          {54, 188},        {55, 190},
      {56, 191},         {57, VK_CAPITAL},  {58, VK_F1},        {69, VK_F12},     {70, VK_PRINT},
      {71, VK_SCROLL},   {72, VK_PAUSE},    {73, VK_INSERT},    {74, VK_HOME},    {75, VK_PRIOR},
      {76, VK_DELETE},   {77, VK_END},      {78, VK_NEXT},      {79, VK_RIGHT},   {80, VK_LEFT},
      {81, VK_DOWN},     {82, VK_UP},       {83, VK_NUMLOCK},   {84, VK_DIVIDE},  {85, VK_MULTIPLY},
      {86, VK_SUBTRACT}, {87, VK_ADD},      {89, VK_NUMPAD1},   {97, VK_NUMPAD9}, {98, VK_NUMPAD0},
      {99, VK_DECIMAL},  {101, VK_APPS},    {119, VK_SELECT},   {156, VK_CLEAR},  {159, VK_SEPARATOR},
      {224, VK_CONTROL}, {228, VK_CONTROL}, {225, VK_SHIFT},    {229, VK_SHIFT},  {227, VK_LWIN},
      {231, VK_RWIN},    {226, VK_MENU},    {0, 0},             {300, 0},
  };
  // Left and right modifiers share the general code, as 224 and 228 both give VK_CONTROL.
  // Positions without a key, here 0 and the out-of-range 300, give 0.
  for (const auto& [usage, vk] : rows) EXPECT_EQ(detail::KeyFromPosition(usage).vk, vk) << "usage " << usage;
  // Both Enter positions give VK_RETURN, so only this flag keeps them apart.
  EXPECT_TRUE(detail::KeyFromPosition(88).extended) << "keypad Enter is the extended Enter";
  EXPECT_FALSE(detail::KeyFromPosition(40).extended);
}

TEST(Letterbox, WindowPointsMapIntoThePictureClamped) {
  struct Case {
    int outW, outH;
    detail::Viewport view;
    int x, y;
    LONG sx, sy;
  };
  // The picture is scaled by the smaller of the two ratios and centred. For 1920 x 1080 these are
  // 2.4 and 1.8, so it is 1440 x 1080 with bars of (1920 - 1440) / 2 = 240. The point (960, 540)
  // is then (720 / 1.8, 540 / 1.8) = (400, 300), and points in a bar land on the nearest edge.
  const Case cases[] = {
      {800, 600, {0, 0, 800, 600}, 400, 300, 400, 300},
      {1024, 768, {0, 0, 1024, 768}, 1023, 767, 799, 599},
      {1920, 1080, {240, 0, 1440, 1080}, 240, 0, 0, 0},
      {1920, 1080, {240, 0, 1440, 1080}, 960, 540, 400, 300},
      {1920, 1080, {240, 0, 1440, 1080}, 100, 540, 0, 300},     // in the left bar
      {1920, 1080, {240, 0, 1440, 1080}, 1900, 2000, 799, 599},  // past the right bar and the bottom
      {800, 1000, {0, 200, 800, 600}, 10, 100, 10, 0},           // above the picture of a tall output
  };
  for (const Case& c : cases) {
    const detail::Viewport v = detail::LetterboxViewport(c.outW, c.outH);
    EXPECT_EQ(v.x, c.view.x);
    EXPECT_EQ(v.y, c.view.y);
    EXPECT_EQ(v.width, c.view.width);
    EXPECT_EQ(v.height, c.view.height);
    // Uses the viewport just computed and not the table's, so the two functions are tested
    // together as a pair.
    const POINT p = detail::OutputToScreen(c.x, c.y, v);
    EXPECT_EQ(p.x, c.sx) << c.outW << "x" << c.outH << " at " << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.sy) << c.outW << "x" << c.outH << " at " << c.x << "," << c.y;
  }
}

}  // namespace
