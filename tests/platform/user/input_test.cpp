// Mouse input outside every window: dropped, unless the backend says the
// pointer is on its own window for the screen beyond ours (another monitor).
#include <gtest/gtest.h>

#include <vector>

#include "dialog_fixture.h"

namespace {

class PointerElsewhere : public DialogFixture {};

TEST_F(PointerElsewhere, HeldInputReachesTheActiveWindowWithTheRealPosition) {
  std::vector<MSG> seen;
  WNDCLASS wc;
  wc.lpszClassName = "ElsewhereTest";
  wc.lpfnWndProc = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN) seen.push_back({w, m, wp, lp});
    return DefWindowProc(w, m, wp, lp);
  };
  ASSERT_TRUE(RegisterClass(wc));
  HWND saver = CreateWindow("ElsewhereTest", "saver", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr);
  ASSERT_NE(saver, nullptr);
  Pump();
  seen.clear();

  // 800 is right of the 640-wide window: nobody's, unless held.
  DeliverMouseMove(800, 100);
  DeliverButton(0, true);
  Pump();
  EXPECT_TRUE(seen.empty());
  DeliverMouseMove(801, 100, true);
  DeliverButton(0, true, true);
  Pump();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].hwnd, saver);
  EXPECT_EQ(seen[0].message, UINT(WM_MOUSEMOVE));
  EXPECT_EQ(seen[0].lParam, LPARAM(MAKELONG(801, 100)));  // the client point, outside the client area
  EXPECT_EQ(seen[1].message, UINT(WM_LBUTTONDOWN));
  POINT p;
  GetCursorPos(p);
  EXPECT_EQ(p.x, 801) << "the cursor is where it really is";
  EXPECT_EQ(p.y, 100);
}

}  // namespace
