#pragma once
// What the tests under a real Wayland compositor share: the compositor run as
// a throwaway user (the wlroots ones refuse root) with a runtime folder of its
// own, the test's own client on its socket, screenshots through grim, keys
// through wtype, and the saver started as the user's desktop would start it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "hosts/host_fixture.h"
#include "hosts/wayland_client.h"
#include "platform/backend/headless/png.h"
#include "settings/scramble.h"

// The window beneath, in a colour no clock shows.
constexpr RGBColour WindowColour{1, 254, 3};
constexpr uint32_t WindowPixel = 0x01FE03;
constexpr RGBColour Black{0, 0, 0};
constexpr RGBColour White{255, 255, 255};
constexpr RGBColour Face{239, 207, 63};

struct Shot {
  int width = 0, height = 0;
  std::vector<RGBColour> pixels;
  int Count(RGBColour c) const { return int(std::count(pixels.begin(), pixels.end(), c)); }
};

// Pixels of a shot at scale 2 that differ from the top left one of their 2 x 2
// block: none when each of the saver's pixels covers a block.
inline int PixelsUnlikeTheirBlock(const Shot& shot) {
  int n = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      n += !(shot.pixels[size_t(y) * shot.width + x] == shot.pixels[size_t(y & ~1) * shot.width + (x & ~1)]);
  return n;
}

class CompositorSession : public ::testing::Test {
 protected:
  // A failure shows what the compositor and the session's tools said.
  void TearDown() override {
    if (!HasFailure()) return;
    for (const std::string& log : {CompositorLog(), user_.Home() + "/tools.log"}) {
      const std::string text = ReadFile(log);
      std::cerr << "--- " << log << " (last lines)\n"
                << text.substr(text.size() > 4000 ? text.size() - 4000 : 0) << "\n";
    }
  }

  // The runtime folder, the user's alone; false when it cannot be made.
  bool MakeRuntime() {
    runtime_ = user_.Home() + "/run";
    return mkdir(runtime_.c_str(), 0700) == 0 && chown(runtime_.c_str(), user_.Uid(), gid_t(-1)) == 0;
  }

  // Starts the compositor as the user with `env` besides the runtime folder
  // and connects the test's client once `socket` is there; false when not ready.
  bool StartCompositor(const std::vector<std::string>& command, std::vector<std::string> env,
                       const std::string& socket) {
    socket_ = socket;
    env.insert(env.begin(), "XDG_RUNTIME_DIR=" + runtime_);
    compositor_ = user_.Start("", command, CompositorLog(), env);
    if (!WaitUntil(20, [&] { return std::filesystem::exists(runtime_ + "/" + socket_); })) return false;
    // The socket is there a moment before the compositor listens on it and
    // offers everything the client needs.
    return WaitUntil(20, [&] {
      client_ = std::make_unique<WaylandTestClient>(runtime_ + "/" + socket_);
      return client_->Ready();
    });
  }
  std::string CompositorLog() const { return user_.Home() + "/compositor.log"; }

  std::vector<std::string> Env() const { return {"XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=" + socket_}; }

  // Runs a command as the user, within the session.
  int Run(std::vector<std::string> command) const {
    const std::vector<std::string> env = Env();
    command.insert(command.begin(), env.begin(), env.end());
    return user_.Run("", command, user_.Home() + "/tools.log", 20);
  }

  Shot Screenshot(const std::string& output) const {
    Shot shot;
    const std::string path = user_.Home() + "/" + output + ".png";
    std::filesystem::remove(path);
    if (Run({"grim", "-o", output, path}) == 0) ReadPng(path, shot.width, shot.height, shot.pixels);
    return shot;
  }

  // The settings file: protected by `password` unless it is empty.
  void WriteSettings(const std::string& password) const {
    user_.WriteHomeFile("CONTROL.INI", password.empty() ? ""
                                                        : "[Screensaver]\nPassword=" + Scramble(password) +
                                                              "\n\n[Tempora, the Screen Saver]\nPWProtected=1\n");
  }

  // The saver as the user's desktop would start it; answers the process whose code is the saver's.
  pid_t StartSaver(const std::vector<std::string>& args) const {
    std::vector<std::string> command = {std::filesystem::absolute(TemporaBinary()).string(),
                                        "--ini=" + user_.Home() + "/CONTROL.INI"};
    command.insert(command.end(), args.begin(), args.end());
    return user_.Start("", command, SaverLog(), Env());
  }
  std::string SaverLog() const { return user_.Home() + "/saver.log"; }

  // The saver's exit code, -1 when it has not ended within `seconds`.
  static int Ended(pid_t pid, double seconds) {
    int status = 0;
    if (!WaitUntil(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // An output of `width` x `height` that shows a clock and nothing beneath it.
  static void ExpectAClockAlone(const Shot& shot, int width, int height) {
    ASSERT_EQ(shot.width * shot.height, width * height);
    EXPECT_EQ(shot.Count(WindowColour), 0);
    EXPECT_GT(shot.Count(Face), ClockPixels);
    EXPECT_GT(shot.Count(Black), width * height / 2);
  }

  // Pixels of the outputs in `outputs_`, added up.
  int Pixels(RGBColour colour) const {
    int n = 0;
    for (const std::string& output : outputs_) n += Screenshot(output).Count(colour);
    return n;
  }
  bool Drawn() const {
    return std::any_of(outputs_.begin(), outputs_.end(),
                       [&](const std::string& o) { return Screenshot(o).Count(Face) > ClockPixels; });
  }
  bool AllDrawn() const {
    return std::all_of(outputs_.begin(), outputs_.end(),
                       [&](const std::string& o) { return Screenshot(o).Count(Face) > ClockPixels; });
  }

  // The user's processes that are a saver's copy on another output.
  int Copies() const {
    int n = 0;
    for (pid_t pid : ProcessesOf(user_.Uid(), "")) {
      std::string command = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
      n += command.find("--wayland-output=") != std::string::npos;
    }
    return n;
  }

  void ExpectACleanLog() const {
    const std::string log = ReadFile(SaverLog());
    EXPECT_EQ(log.find("no window surface"), std::string::npos) << log;
    EXPECT_EQ(log.find("tempora:"), std::string::npos) << log;
  }

  // A saver protected by OWL asks at a key; a wrong password (its first keys,
  // with `firstAtOnce`, from a keyboard typing as soon as it appears) keeps
  // it, the right one ends it. The dialog is a white box of some 250 x 120
  // pixels, four times as many at scale 2.
  void ExpectOnlyTheRightPasswordEnds(bool firstAtOnce) {
    WriteSettings("OWL");
    const pid_t saver = StartSaver({"/s"});
    ASSERT_TRUE(WaitUntil(20, [&] { return Drawn(); })) << ReadFile(SaverLog());
    ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
    ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(White) > 10000; })) << ReadFile(SaverLog());
    const int asking = Pixels(White);
    // A wrong password: the alert says so, the saver stays.
    if (firstAtOnce) {
      ASSERT_EQ(Run({"wtype", "xy"}), 0);
      ASSERT_EQ(Run({"wtype", "-s", "300", "z"}), 0);
    } else {
      ASSERT_EQ(Run({"wtype", "-s", "300", "xyz"}), 0);
    }
    ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Return"}), 0);
    ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(White) != asking; }));
    ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Return"}), 0);
    ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(White) < 1000; }));
    ASSERT_EQ(Ended(saver, 0), -1) << ReadFile(SaverLog());
    // Asked again, the right one ends the run: a window that opens meanwhile
    // stays beneath and takes no key.
    ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
    // The dialog as it was the first time: the wait that a wrong password
    // makes ("Wait 1 second" in the field's place) is over.
    ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(White) == asking; }));
    ASSERT_TRUE(client_->ShowWindow(WindowPixel));
    ASSERT_EQ(Run({"wtype", "-s", "300", "OWL"}), 0);
    ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Return"}), 0);
    EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
    ExpectACleanLog();
    // The window was there all along, beneath.
    EXPECT_GT(Pixels(WindowColour), 0);
  }

  ThrowawayUser user_{"unused"};
  std::string runtime_, socket_;
  std::vector<std::string> outputs_;
  pid_t compositor_ = -1;
  std::unique_ptr<WaylandTestClient> client_;
};
