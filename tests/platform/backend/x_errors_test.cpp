// The saver's own X error handler on a real connection: errors that another
// client's doings cause on the saver's own windows are absorbed and noted,
// any other is said once, naming the error and the request, and none ends
// the process.
#include "platform/backend/x11/x_errors.h"

#include <gtest/gtest.h>

#include "support/x11_client.h"  // Xlib with its clashing names renamed
#include "support/xvfb.h"

namespace {

TEST(XErrors, RacesOnOwnWindowsAreAbsorbedAndTheRestSaidOnce) {
  XvfbServer xvfb;
  std::string why = XvfbServer::ProgramExists("Xvfb") ? xvfb.Start() : "Xvfb is missing";
  if (!why.empty() && std::getenv("CI")) FAIL() << why;
  if (!why.empty()) GTEST_SKIP() << why;
  XDisplay* x = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_NE(x, nullptr);
  InstallXErrorHandler(x);
  const XWindow root = DefaultRootWindow(x);

  // One of ours, destroyed by someone else: mapping and focusing it fail quietly.
  const XWindow own = XCreateSimpleWindow(x, root, 0, 0, 10, 10, 0, 0, 0);
  CountAsOwnWindow(own);
  XDestroyWindow(x, own);
  ::testing::internal::CaptureStderr();
  XMapWindow(x, own);
  XSetInputFocus(x, own, RevertToParent, CurrentTime);
  XSync(x, False);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(TakeAbsorbedXError());
  EXPECT_FALSE(TakeAbsorbedXError()) << "noted once";

  // Another client's window gone while only read about: a race too.
  // (A plain connection: X11Client would put in an error handler of its own.)
  XDisplay* other = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_NE(other, nullptr);
  const XWindow theirs = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(other, theirs);
  XSync(other, False);
  XCloseDisplay(other);
  ::testing::internal::CaptureStderr();
  XWindowAttributes attributes;
  EXPECT_EQ(XGetWindowAttributes(x, theirs, &attributes), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  // Anything else is said, once however often, and the process goes on.
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", theirs);
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) XSetInputFocus(x, theirs, RevertToParent, CurrentTime);
  XSync(x, False);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string("tempora: X error BadWindow on X_SetInputFocus (resource ") + id +
                "); going on\n");
  XCloseDisplay(x);
}

}  // namespace
