#pragma once
// An offscreen display for tests, pictures and benchmarks: nothing is shown,
// time is the scripted clock moved on by frames, input comes from a script,
// and native message boxes are recorded and answered with their default.
// Presentations are not paced (the refresh is 0: every Present shows) and no
// wait sleeps: each answers at once, as if input waited.
#include <deque>
#include <memory>
#include <vector>

#include "platform/backend/headless/input_script.h"
#include "platform/backend/headless/monitor_runs.h"
#include "platform/backend/presenting_backend.h"
#include "platform/kernel/systime.h"

class HeadlessBackend : public PresentingBackend {
 public:
  HeadlessBackend();

  struct NativeMessageBox {
    std::string caption, text;
    UINT flags = 0;
    int answer = 0;
  };

  // The clock every read of the time goes to; frame k sets it to frame k.
  void SetClock(std::shared_ptr<ScriptedClock> clock);
  // The run's length in frames; negative for no limit.
  void SetFrameLimit(int64_t frames) { frameLimit_ = frames; }
  void SetInput(std::vector<ScriptedEvent> events);
  // Reads and takes the script of --input; answers "" or the fault to report.
  std::string LoadInput(const std::string& path);
  // The files EndRun writes: the screen as PNG, the state dump; empty for none.
  void SetResultFiles(std::string png, std::string stateDump);
  // A screen of several monitors (the first runs here); its result files
  // replace those above. Open fills in the scale.
  void SetMonitorRuns(MonitorRunSetup runs) { monitorRuns_ = std::move(runs); }

  // Frames begun so far: the frame under way is counted.
  int64_t FramesRun() const { return framesRun_; }
  const std::vector<NativeMessageBox>& MessageBoxes() const { return boxes_; }
  bool InputGrabbed() const { return grabbed_; }
  bool Shown() const { return shown_; }

  // Presents every frame into an image of 0x00RRGGBB pixels, through the same
  // accounting as a window, for tests to read. Off by default: runs stay as fast.
  void KeepImage(bool keep) { keepImage_ = keep; }
  const std::vector<uint32_t>& Image() const { return image_; }
  // What the last presentation pushed.
  const std::vector<PushRect>& Pushed() const { return pushed_; }
  // The window system lost the picture: the next presentation shows all of it.
  void Expose() { InvalidateTarget(); }

  bool Open(const BackendOptions& options, std::string& error) override;
  void Show() override;
  void BeginFrame() override;
  bool PollEvent(InputEvent& event) override;
  void EndFrame() override { inFrame_ = false; }
  bool Finished() const override;
  POINT CursorPos() override { return pointer_; }
  int MessageBoxNative(const MessageBoxRequest& box) override;
  void GrabInput(bool grab) override { grabbed_ = grab; }
  // The clock goes back to the last frame run (or the start, when none ran),
  // so that the picture and the dump show the same moment.
  bool EndRun(const StateDumpBuilder& stateDump) override;

 private:
  // The image of KeepImage; false (nothing to present on) without one.
  bool OpenTarget(PresentTarget& target) override;
  void PushTarget(const std::vector<PushRect>& rects, bool whole) override;
  // The scripted clock at the frame under way, as the pacing counts time.
  PresentPacing::TimePoint ScriptedTime() const;

  std::shared_ptr<ScriptedClock> clock_;
  std::vector<ScriptedEvent> script_;  // by frame, file order within a frame
  size_t nextScripted_ = 0;
  std::deque<InputEvent> waiting_;
  int64_t frameLimit_ = -1;
  int64_t framesRun_ = 0;
  bool inFrame_ = false;
  POINT pointer_{};
  bool altDown_ = false, ctrlDown_ = false;
  std::vector<NativeMessageBox> boxes_;
  bool grabbed_ = false, shown_ = false;
  std::string pngFile_, stateDumpFile_;
  MonitorRunSetup monitorRuns_;
  int scale_ = 1;
  int screenWidth_ = 640, screenHeight_ = 480;  // the picture's size: the display magnified
  bool keepImage_ = false;
  std::vector<uint32_t> image_;
  int imageWidth_ = 0;  // the display's width when image_ was made
  std::vector<PushRect> pushed_;
};
