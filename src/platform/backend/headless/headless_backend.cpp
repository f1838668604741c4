#include "platform/backend/headless/headless_backend.h"

#include <algorithm>

#include "platform/backend/headless/png.h"
#include "platform/backend/quit_signal.h"
#include "platform/gdi/display.h"
#include "platform/kernel/whole_file.h"
#include "platform/report.h"
#include "platform/winuser_codes.h"

namespace {

// Written whole or not at all; false, with a message on stderr naming the
// file, when it cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text) {
  std::string error;
  if (WriteResultFile(path, text, error)) return true;
  ReportFailure(nullptr, "cannot write %s: %s", path.c_str(), error.c_str());
  return false;
}

}  // namespace

HeadlessBackend::HeadlessBackend() : PresentingBackend([this] { return ScriptedTime(); }) {
  SetUnpaced();
  SetPresenterRefresh(1.0 / 60);
}

bool HeadlessBackend::Open(const BackendOptions& options, std::string& error) {
  if (options.width < 0 || options.height < 0 || options.depth < 0) {
    error = "the display size and depth must not be negative";
    return false;
  }
  screenWidth_ = options.width > 0 ? options.width : 640;
  screenHeight_ = options.height > 0 ? options.height : 480;
  // Only saver mode covers every monitor; this run is the primary's.
  if (monitorRuns_.layout.size() > 1 && !options.fullscreen) monitorRuns_.layout.resize(1);
  if (!monitorRuns_.layout.empty() && !options.logicalSize) {
    screenWidth_ = monitorRuns_.layout[0].width;
    screenHeight_ = monitorRuns_.layout[0].height;
  }
  // Runs repeat exactly: the desktop's scale is never asked.
  scale_ = options.scale > 0 ? options.scale : 1;
  monitorRuns_.scale = scale_;
  screenWidth_ = ScreenLength(screenWidth_, options.logicalSize, scale_);
  screenHeight_ = ScreenLength(screenHeight_, options.logicalSize, scale_);
  OpenDisplay(LogicalLength(screenWidth_, scale_), LogicalLength(screenHeight_, scale_),
              options.depth > 0 ? options.depth : 24);
  InstallQuitSignalHandlers();
  return true;
}

void HeadlessBackend::SetClock(std::shared_ptr<ScriptedClock> clock) {
  clock_ = std::move(clock);
  // Every frame is one refresh of the presenter's lag; presentations are not paced.
  if (clock_) SetPresenterRefresh(clock_->StepHundredths() / 100.0);
  // Reads before the first frame see the start time.
  if (clock_) clock_->SetFrame(framesRun_);
}

void HeadlessBackend::SetInput(std::vector<ScriptedEvent> events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  script_ = std::move(events);
  nextScripted_ = 0;
}

std::string HeadlessBackend::LoadInput(const std::string& path) {
  std::vector<ScriptedEvent> events;
  if (std::string fault = LoadInputScript(path, events); !fault.empty()) return fault;
  SetInput(std::move(events));
  return "";
}

void HeadlessBackend::SetResultFiles(std::string png, std::string stateDump) {
  pngFile_ = std::move(png);
  stateDumpFile_ = std::move(stateDump);
}

bool HeadlessBackend::EndRun(const StateDumpBuilder& stateDump) {
  RunEnd run;
  run.frames = framesRun_;
  run.closed = !Finished();
  if (clock_) clock_->SetFrame(run.frames > 0 ? run.frames - 1 : 0);
  const Display& display = Drawn();
  auto picture = [&] {
    return RenderPicture(display.screen, display.table, scale_, screenWidth_, screenHeight_);
  };
  if (monitorRuns_.layout.size() > 1)
    return FinishMonitorRuns(monitorRuns_, run.frames, picture(), stateDump ? stateDump(run) : "");
  bool written = true;
  if (!pngFile_.empty()) written = WritePng(pngFile_, picture());
  if (!stateDumpFile_.empty() && stateDump)
    written = WriteTextFile(stateDumpFile_, stateDump(run)) && written;
  return written;
}

void HeadlessBackend::BeginFrame() {
  // A modal loop inside a turn starts its own turns: the frame under way ends here.
  const int64_t frame = framesRun_++;
  inFrame_ = true;
  if (clock_) clock_->SetFrame(frame);
  while (nextScripted_ < script_.size() && script_[nextScripted_].frame <= frame) {
    const ScriptedEvent& scripted = script_[nextScripted_++];
    if (scripted.action == ScriptedEvent::Action::Input)
      waiting_.push_back(scripted.event);
    else
      SetSeen(scripted.action == ScriptedEvent::Action::Show);
  }
}

bool HeadlessBackend::Finished() const {
  return frameLimit_ >= 0 && framesRun_ >= frameLimit_ && !inFrame_;
}

bool HeadlessBackend::PollEvent(InputEvent& event) {
  if (TakeQuit(event)) return true;
  if (waiting_.empty()) return false;
  event = std::move(waiting_.front());
  waiting_.pop_front();
  switch (event.kind) {
    case InputEvent::MouseMove:
      // The script names screen pixels; the saver sees display pixels.
      event.x = int16_t(event.x / scale_);
      event.y = int16_t(event.y / scale_);
      pointer_ = {event.x, event.y};
      break;
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp:
      event.x = pointer_.x;
      event.y = pointer_.y;
      break;
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: {
      const bool down = event.kind == InputEvent::KeyDown;
      // Alt's own press and release count as Alt held, as on Windows.
      if (event.virtualKey == VK_MENU && down) altDown_ = true;
      if (event.virtualKey == VK_CONTROL) ctrlDown_ = down;
      event.alt = altDown_ && !ctrlDown_;
      if (event.virtualKey == VK_MENU && !down) altDown_ = false;
      break;
    }
    case InputEvent::DisplayChange:
      screenWidth_ = event.x;
      screenHeight_ = event.y;
      OpenDisplay(LogicalLength(event.x, scale_), LogicalLength(event.y, scale_),
                  Drawn().bitsPerPixel);
      break;
    default:
      break;
  }
  return true;
}

int HeadlessBackend::MessageBoxNative(const MessageBoxRequest& box) {
  boxes_.push_back({box.caption, box.text, box.flags, box.defaultId});
  return box.defaultId;
}

// The frame under way on the scripted clock (60 a second without one), in
// whole nanoseconds: the presenter's seconds are then exactly the hundredths
// of the clock over 100.
PresentPacing::TimePoint HeadlessBackend::ScriptedTime() const {
  const int64_t frame = framesRun_ > 0 ? framesRun_ - 1 : 0;
  const int64_t ns = clock_ ? frame * clock_->StepHundredths() * 10'000'000 : frame * 1'000'000'000 / 60;
  return PresentPacing::TimePoint(std::chrono::nanoseconds(ns));
}

void HeadlessBackend::Show() {
  shown_ = true;
  InvalidateTarget();
}

bool HeadlessBackend::OpenTarget(PresentTarget& target) {
  if (!keepImage_) return false;
  const Display& display = Drawn();
  const int width = display.screen.Width(), height = display.screen.Height();
  if (imageWidth_ != width || image_.size() != size_t(width) * size_t(height)) {
    image_.assign(size_t(width) * size_t(height), 0);
    imageWidth_ = width;
  }
  target.pixels = {reinterpret_cast<uint8_t*>(image_.data()), width, height, 4 * width, 4};
  target.toPixel = [](RGBColour c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; };
  return true;
}

void HeadlessBackend::PushTarget(const std::vector<PushRect>& rects, bool) { pushed_ = rects; }
