// A message box without an owner (here the colour-depth message) is the
// program's own X window whatever the machine has installed: SDL would show
// it through zenity where one is on PATH, as another process with other keys
// and another exit. Helpers that record being run stand on PATH first.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/program.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace {

constexpr const char* AppTitle = "Tempora, the Screen Saver";
constexpr const char* BoxCaption = "Tempora: Windows Colour Support error!";

class OwnerlessMessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(MissingProgram({"Xvfb", "xdotool"}));
    std::filesystem::create_directory(dir_ / "bin");
    for (const char* helper : {"zenity", "kdialog"}) {
      const std::string path = dir_ / "bin" + "/" + helper;
      WriteFile(path, "#!/bin/sh\necho \"$0 $*\" >> '" + (dir_ / "helpers-run.txt") + "'\n");
      chmod(path.c_str(), 0755);
    }
    ASSERT_EQ(xvfb_.Start(640, 480), "");
  }
  // The colour-depth message of a 16-colour display, with the helpers first on PATH.
  std::unique_ptr<Program> StartWithBox() {
    const char* path = std::getenv("PATH");
    return std::make_unique<Program>(
        std::vector<std::string>{"--ini=" + dir_ / "CONTROL.INI", "--depth=4", "/s"},
        std::vector<std::string>{"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                                 "XDG_CONFIG_HOME=" + dir_.path(),
                                 "PATH=" + (dir_ / "bin") + ":" + (path ? path : "/usr/bin:/bin")},
        dir_ / "output.txt");
  }
  // The box, once it is shown: SDL's own X box, a dialog for the saver's window.
  XWindow ShownBox(X11Client& client) {
    XWindow box = 0;
    const bool shown = WaitUntil(
        [&] {
          box = client.FindByName(BoxCaption);
          return box && client.Viewable(box);
        },
        20);
    EXPECT_TRUE(shown) << xvfb_.Output("xwininfo -root -tree") << ReadFile(dir_ / "output.txt");
    return shown ? box : 0;
  }
  std::string HelpersRun() {
    return std::filesystem::exists(dir_ / "helpers-run.txt") ? ReadFile(dir_ / "helpers-run.txt") : "";
  }

  TempDir dir_;
  XvfbServer xvfb_;
};

TEST_F(OwnerlessMessageBox, IsTheProgramsOwnXWindowAndReturnAnswersIt) {
  auto saver = StartWithBox();
  X11Client client(xvfb_.Display());
  const XWindow box = ShownBox(client);
  ASSERT_NE(box, 0u);
  XWindow owner = 0;
  ASSERT_TRUE(XGetTransientForHint(client.display(), box, &owner));
  EXPECT_EQ(owner, client.FindByName(AppTitle)) << "a dialog of the saver's own window";
  EXPECT_EQ(HelpersRun(), "") << "no helper program shows the box";

  // No window manager gives focus: the keys go to the window under the pointer.
  char command[96];
  std::snprintf(command, sizeof command, "xdotool mousemove --window %lu 20 20 sleep 0.2 key Return", box);
  ASSERT_TRUE(xvfb_.Run(command));
  // The message ends the run as the saver always does after it: code 0.
  EXPECT_EQ(saver->Wait(10), 0) << ReadFile(dir_ / "output.txt");
  EXPECT_EQ(HelpersRun(), "");
}

TEST_F(OwnerlessMessageBox, ALostDisplayWhileItIsOpenEndsTheRunWithCodeOne) {
  auto saver = StartWithBox();
  {
    X11Client client(xvfb_.Display());
    ASSERT_NE(ShownBox(client), 0u);
  }
  const std::string display = xvfb_.Display();
  xvfb_.Stop(SIGKILL);
  EXPECT_EQ(saver->Wait(5), 1) << ReadFile(dir_ / "output.txt");
  EXPECT_NE(ReadFile(dir_ / "output.txt").find("tempora: lost the display " + display), std::string::npos)
      << ReadFile(dir_ / "output.txt");
  EXPECT_EQ(HelpersRun(), "");
}

}  // namespace
