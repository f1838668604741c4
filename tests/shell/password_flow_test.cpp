// Configure mode and the password check as whole runs of the program on the
// headless backend, driven by scripted input, checked through the exit code,
// the state dump and the settings file.
#include <gtest/gtest.h>

#include "settings/scramble.h"
#include "support/program.h"

namespace {

const std::string Section = "[Tempora, the Screen Saver]\n";

struct FlowRun {
  int exitCode = -1;
  std::string output, dump, ini;
};

class PasswordFlow : public ::testing::Test {
 protected:
  // Runs the program with this settings file (absent when empty) and script.
  FlowRun Run(const std::vector<std::string>& args, const std::string& ini,
              const std::string& script, int frames = 60) {
    if (!ini.empty()) WriteFile(dir_ / "CONTROL.INI", ini);
    WriteFile(dir_ / "input.txt", script);
    std::vector<std::string> all = {"--backend=headless", "--start=2026-12-22T12:00:30.00",
                                    "--frames=" + std::to_string(frames),
                                    "--ini=" + dir_ / "CONTROL.INI", "--input=" + dir_ / "input.txt",
                                    "--dump-state=" + dir_ / "dump.json"};
    all.insert(all.end(), args.begin(), args.end());
    ProgramRun run = RunTempora(dir_, all);
    FlowRun r{run.exitCode, run.output, ReadFile(dir_ / "dump.json"), ReadFile(dir_ / "CONTROL.INI")};
    std::filesystem::remove(dir_ / "CONTROL.INI");
    return r;
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  static std::string Stored(const std::string& typed) {
    return "[Screensaver]\nPassword=" + Scramble(typed) + "\n";
  }
  static std::string Protection(bool on) {
    return Section + "PWProtected=" + (on ? "1" : "0") + "\n";
  }
  // The step count of the first clock in the dump.
  static int Steps(const std::string& dump) {
    const size_t at = dump.find("\"steps\": ");
    return at == std::string::npos ? -1 : std::stoi(dump.substr(at + 9));
  }

  TempDir dir_;
};

constexpr const char* AltS = "1 keydown Left Alt\n1 key S\n1 keyup Left Alt\n";

TEST_F(PasswordFlow, ConfigureWritesTheCheckBoxOnOk) {
  // The stored 2 shows as checked and is written back as 1; Alt+P then Enter writes 0.
  FlowRun kept = Run({"/c"}, Section + "PWProtected=2\n", "2 key Return\n");
  EXPECT_EQ(kept.exitCode, 0) << kept.output;
  EXPECT_EQ(kept.ini, Protection(true));
  EXPECT_TRUE(Has(kept.dump, "\"ended\": \"closed\"")) << kept.dump;
  EXPECT_TRUE(Has(kept.dump, "\"dialogs\": [\"CONFIG_DLG\"]")) << kept.dump;
  EXPECT_TRUE(Has(kept.dump, "\"screen\": {\"width\": 479, \"height\": 178")) << kept.dump;

  FlowRun toggled = Run({"/c"}, Section + "PWProtected=2\n",
                        "1 keydown Left Alt\n1 key P\n1 keyup Left Alt\n3 key Return\n");
  EXPECT_EQ(toggled.ini, Protection(false));

  FlowRun cancelled = Run({"/c"}, Section + "PWProtected=2\n",
                          "1 keydown Left Alt\n1 key P\n1 keyup Left Alt\n3 key Escape\n");
  EXPECT_EQ(cancelled.exitCode, 0);
  EXPECT_EQ(cancelled.ini, Section + "PWProtected=2\n");
  EXPECT_TRUE(Has(cancelled.dump, "\"ended\": \"closed\""));
}

TEST_F(PasswordFlow, ConfigureSetsThePasswordAtOnce) {
  // Set, then Cancel: the password stays, the check box change does not.
  FlowRun set = Run({"/c"}, "",
                    std::string(AltS) + "3 text Kestrel\n4 key Return\n"
                                        "6 keydown Left Alt\n6 key P\n6 keyup Left Alt\n8 key Escape\n");
  EXPECT_EQ(set.exitCode, 0) << set.output;
  EXPECT_EQ(set.ini, Stored("KESTREL"));
  EXPECT_TRUE(Has(set.dump, "\"dialogs\": [\"CONFIG_DLG\", \"PASSGET_DLG\"]")) << set.dump;
  EXPECT_FALSE(Has(set.output, "Kestrel")) << "a typed password is never printed";

  FlowRun empty = Run({"/c"}, "", std::string(AltS) + "3 key Return\n5 key Escape\n");
  EXPECT_EQ(empty.ini, "") << "an empty password writes nothing";

  const std::string forty(40, 'q');
  FlowRun cut = Run({"/c"}, "", std::string(AltS) + "3 text " + forty + "\n4 key Return\n6 key Escape\n");
  EXPECT_EQ(cut.ini, Stored(forty.substr(0, 39)));
}

TEST_F(PasswordFlow, TheSaverAsksAndClosesOnTheRightPassword) {
  const std::string ini = Stored("Kestrel") + Protection(true);
  // Wrong first: the alert, dismissed; then, once the second's wait after it
  // is over (100 frames of a hundredth), the password in other letter case.
  FlowRun run = Run({"/s"}, ini,
                    "5 move 100 100\n7 text falcon\n8 key Return\n10 key Return\n"
                    "112 move 101 100\n114 text kESTREL\n115 key Return\n",
                    200);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Has(run.dump, "\"ended\": \"closed\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"dialogs\": [\"PASSCHECK_DLG\", \"PASSCHECK_DLG\"]")) << run.dump;
  EXPECT_TRUE(Has(run.dump,
                  "\"message_boxes\": [{\"caption\": \"Alert\", \"text\": \"Invalid password.\"}]"))
      << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"frames\": 116")) << run.dump;
  EXPECT_EQ(run.ini, ini) << "the saver writes nothing";

  // Wrong, then Cancel: the alert again, since Cancel keeps the wrong entry; then right.
  FlowRun cancelled = Run({"/s"}, ini,
                          "5 move 100 100\n7 text falcon\n8 key Return\n10 key Return\n"
                          "12 move 101 100\n14 key Escape\n16 key Return\n"
                          "118 move 102 100\n120 text kestrel\n121 key Return\n",
                          200);
  EXPECT_EQ(cancelled.exitCode, 0) << cancelled.output;
  EXPECT_TRUE(Has(cancelled.dump, "\"ended\": \"closed\"")) << cancelled.dump;
  EXPECT_TRUE(Has(cancelled.dump,
                  "\"dialogs\": [\"PASSCHECK_DLG\", \"PASSCHECK_DLG\", \"PASSCHECK_DLG\"]"))
      << cancelled.dump;
  EXPECT_TRUE(Has(cancelled.dump,
                  "\"message_boxes\": [{\"caption\": \"Alert\", \"text\": \"Invalid password.\"}, "
                  "{\"caption\": \"Alert\", \"text\": \"Invalid password.\"}]"))
      << cancelled.dump;

  // Wrong and never right: the saver goes on until its frames run out.
  FlowRun wrong = Run({"/s"}, ini, "5 key A\n7 text falcon\n8 key Return\n10 key Return\n");
  EXPECT_EQ(wrong.exitCode, 0);
  EXPECT_TRUE(Has(wrong.dump, "\"ended\": \"frames\"")) << wrong.dump;

  // A 40-character password, set by the same long typing.
  const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  FlowRun longer = Run({"/s"}, Stored(forty.substr(0, 39)) + Protection(true),
                       "5 down left\n7 text " + forty + "XYZ\n8 key Return\n");
  EXPECT_TRUE(Has(longer.dump, "\"ended\": \"closed\"")) << longer.dump;
}

TEST_F(PasswordFlow, WrongPasswordsInARowAreSlowedAndTheRightOneStillCloses) {
  const std::string ini = Stored("Kestrel") + Protection(true);
  // A quarter of a second a frame. Every 1.5 s for the first minute a guess is
  // tried: a key opens the dialog, a wrong password, Return, Return for the
  // alert. Without waits that is 40 guesses. Each wrong one in a row makes the
  // next wait 1, 2, 4, 8, 16, then 30 s: the first at 0.75 s, the others at
  // the first try after their wait, the sixth by 0.75 + 1 + 2 + 4 + 8 + 16 and
  // five tries' slack of 1.5 s, 39.25 s; the seventh not before 61.75 s. Six
  // in the minute, so ten take more than two. Then, at 75 s, the right one.
  std::string script;
  const auto line = [&](int frame, const std::string& event) {
    script += std::to_string(frame) + " " + event + "\n";
  };
  for (int f = 1; f < 240; f += 6) {
    line(f, "key A");
    line(f + 2, "text falcon");
    line(f + 3, "key Return");
    line(f + 5, "key Return");
  }
  line(300, "key A");
  line(302, "text kestrel");
  line(303, "key Return");
  FlowRun run = Run({"/s", "--frame-step=25"}, ini, script, 320);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Has(run.dump, "\"ended\": \"closed\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"frames\": 304,")) << run.dump;
  size_t alerts = 0;
  for (size_t at = run.dump.find("Invalid password."); at != std::string::npos;
       at = run.dump.find("Invalid password.", at + 1))
    ++alerts;
  EXPECT_EQ(alerts, 6u) << run.dump;
}

TEST_F(PasswordFlow, AWindowCloseAsksForThePasswordToo) {
  const std::string ini = Stored("Kestrel") + Protection(true);
  FlowRun refused = Run({"/s"}, ini, "5 close\n7 text falcon\n8 key Return\n10 key Return\n");
  EXPECT_TRUE(Has(refused.dump, "\"ended\": \"frames\"")) << refused.dump;
  EXPECT_TRUE(Has(refused.dump, "\"dialogs\": [\"PASSCHECK_DLG\"]")) << refused.dump;
  FlowRun right = Run({"/s"}, ini, "5 close\n7 text kestrel\n8 key Return\n");
  EXPECT_TRUE(Has(right.dump, "\"ended\": \"closed\"")) << right.dump;
  // Without protection it closes at once; configure mode's close is its Cancel.
  FlowRun open = Run({"/s"}, Stored("Kestrel") + Protection(false), "5 close\n");
  EXPECT_TRUE(Has(open.dump, "\"ended\": \"closed\"")) << open.dump;
  EXPECT_TRUE(Has(open.dump, "\"frames\": 6,")) << open.dump;
  FlowRun configure = Run({"/c"}, Protection(true), "5 close\n");
  EXPECT_TRUE(Has(configure.dump, "\"ended\": \"closed\"")) << configure.dump;
  EXPECT_TRUE(Has(configure.dump, "\"frames\": 6,")) << configure.dump;
  EXPECT_EQ(configure.ini, Protection(true)) << "closing writes nothing";
}

TEST_F(PasswordFlow, FramesStopWhileTheDialogIsOpen) {
  const std::string ini = Stored("Kestrel") + Protection(true);
  // Open at frame 5 and never answered: the clock takes exactly the steps of five frames.
  FlowRun open = Run({"/s", "--frame-step=50"}, ini, "5 move 100 100\n", 40);
  FlowRun five = Run({"/s", "--frame-step=50"}, ini, "", 5);
  EXPECT_TRUE(Has(open.dump, "\"ended\": \"frames\""));
  EXPECT_TRUE(Has(open.dump, "\"dialogs\": [\"PASSCHECK_DLG\"]")) << open.dump;
  EXPECT_GT(Steps(five.dump), 0);
  EXPECT_EQ(Steps(open.dump), Steps(five.dump));
  FlowRun on = Run({"/s", "--frame-step=50"}, ini, "", 40);
  EXPECT_GT(Steps(on.dump), Steps(five.dump)) << "without the dialog the clock goes on";
}

TEST_F(PasswordFlow, WithoutProtectionOrPasswordTheSaverClosesAtOnce) {
  const struct {
    const char* what;
    std::string ini;
  } cases[] = {{"protection on, no password", Protection(true)},
               {"protection off, a password", Stored("Kestrel") + Protection(false)},
               {"no settings file", ""}};
  for (const auto& c : cases) {
    FlowRun run = Run({"/s"}, c.ini, "5 move 100 100\n");
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_TRUE(Has(run.dump, "\"ended\": \"closed\"")) << c.what;
    EXPECT_TRUE(Has(run.dump, "\"dialogs\": []")) << c.what << run.dump;
    EXPECT_TRUE(Has(run.dump, "\"frames\": 6")) << c.what;
  }
}

TEST_F(PasswordFlow, ASettingsFileThatCannotBeReadIsNeverPassedOverInSilence) {
  // Bare CR line ends, as an old Macintosh editor writes them, protect as the file says.
  std::string crOnly = Stored("Kestrel") + Protection(true);
  for (char& c : crOnly)
    if (c == '\n') c = '\r';
  FlowRun cr = Run({"/s"}, crOnly, "5 move 100 100\n");
  EXPECT_TRUE(Has(cr.dump, "\"ended\": \"frames\"")) << cr.dump;
  EXPECT_TRUE(Has(cr.dump, "\"dialogs\": [\"PASSCHECK_DLG\"]")) << cr.dump;

  // Over the size limit: saver mode says so on stderr, once however often it reads.
  const std::string tooLarge =
      Stored("Kestrel") + Protection(true) + "; " + std::string(1024 * 1024, '-') + "\n";
  const std::string why = "Cannot read the settings file " + dir_ / "CONTROL.INI" +
                          ": it is larger than 1 MiB.";
  FlowRun saver = Run({"/s"}, tooLarge, "5 move 100 100\n");
  EXPECT_TRUE(Has(saver.output, "tempora: " + why + "\n")) << saver.output;
  EXPECT_EQ(saver.output.find(why), saver.output.rfind(why)) << saver.output;

  // Configure mode shows it in a message box before the dialog can be used.
  FlowRun configure = Run({"/c"}, tooLarge, "3 key Return\n5 key Escape\n");
  EXPECT_TRUE(Has(configure.dump, "\"message_boxes\": [{\"caption\": \"Configure Screen Saver\", "
                                  "\"text\": \"" + why + "\"}]"))
      << configure.dump;
  EXPECT_TRUE(Has(configure.dump, "\"ended\": \"closed\"")) << configure.dump;
}

}  // namespace
