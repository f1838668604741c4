#include "platform/backend/host/host_backend.h"

#include <poll.h>

#include <algorithm>
#include <csignal>

#include "platform/backend/convert.h"
#include "platform/backend/host/host_window.h"
#include "platform/backend/monitors.h"
#include "platform/backend/x11/desktop.h"
#include "platform/backend/quit_signal.h"
#include "platform/gdi/display.h"
#include "platform/kernel/runtime.h"
#include "platform/report.h"

HostBackend::HostBackend(unsigned long window)
    : window_(std::make_unique<HostWindow>()), windowId_(window) {}
HostBackend::~HostBackend() = default;

bool HostBackend::Open(const BackendOptions& options, std::string& error) {
  // Before anything slow: a host may end us while we start, and that ends with 0.
  InstallQuitSignalHandlers(/*hangUp=*/true);
  // xsecurelock's word that its password prompt closed: nothing for us to do.
  std::signal(SIGUSR1, SIG_IGN);
  error = window_->Open(windowId_);
  if (!error.empty()) return false;
  depth_ = options.depth > 0 ? options.depth : window_->Depth();
  scale_ = options.scale > 0 ? options.scale : DesktopScale();
  presenter_.SetScale(scale_);
  presenter_.SetRefresh(std::chrono::duration<double>(pacing_.Interval()).count());
  InitDisplay(LogicalLength(window_->Width(), scale_), LogicalLength(window_->Height(), scale_), depth_);
  return true;
}

int HostBackend::MessageBoxNative(const MessageBoxRequest& box) {
  std::string body = box.text;
  std::replace(body.begin(), body.end(), '\r', '\n');
  ReportMessage(box.caption.c_str(), body.c_str());
  return box.defaultId;
}

void HostBackend::ShowDisplay() {
  Display& display = TheDisplay();
  const HostPixelFormat& format = window_->Format();
  // The window's visual stays what it was: only the table makes the lookup again.
  const PixelLookup& lookup = lookup_.For(
      display.table, 0, [&format](RGBColour c) { return HostPixel(format, c.r, c.g, c.b); });
  const PixelBuffer image{window_->Pixels(), window_->Width(), window_->Height(), window_->Pitch(),
                          format.bytesPerPixel};
  const double now = std::chrono::duration<double>(pacing_.LastPresent().time_since_epoch()).count();
  const std::vector<PushRect>& parts = presenter_.Present(display.screen, lookup, image, now);
  if (presenter_.WasFull()) {
    window_->PutPart(0, 0, window_->Width(), window_->Height());
  } else {
    for (const PushRect& r : parts) window_->PutPart(r.x, r.y, r.width, r.height);
  }
  // The server has read the image before the next presentation writes into it.
  if (presenter_.WasFull() || !parts.empty()) window_->Sync();
  ++presentations_;
}

bool HostBackend::ReadWindowChanges() {
  switch (window_->Poll()) {
    case HostWindow::Change::Destroyed:
      ReportFailure(nullptr, "the window 0x%lx it drew into was destroyed", window_->Id());
      Halt(1);
    case HostWindow::Change::Resized:
      // Everything starts over for the new size; until then nothing is shown.
      InitDisplay(LogicalLength(window_->Width(), scale_), LogicalLength(window_->Height(), scale_),
                  depth_);
      pacing_.Drop();
      changePending_ = true;
      break;
    case HostWindow::Change::Exposed:
      presenter_.Invalidate();
      break;
    case HostWindow::Change::Same:
      break;
  }
  return changePending_;
}

bool HostBackend::WaitForNews(Clock::time_point until, bool forever) {
  for (;;) {
    if (TakeQuitSignal()) quitPending_ = true;
    if (quitPending_ || ReadWindowChanges()) return true;
    int timeout = -1;
    if (!forever) {
      const auto left = until - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      timeout = int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    if (window_->EventsQueued()) continue;
    pollfd fds[2] = {{window_->WaitFd(), POLLIN, 0}, {QuitSignalFd(), POLLIN, 0}};
    poll(fds, QuitSignalFd() >= 0 ? 2 : 1, timeout);
  }
}

bool HostBackend::PollEvent(InputEvent& event) {
  if (TakeQuitSignal()) quitPending_ = true;
  event = InputEvent{};
  if (quitPending_) {
    quitPending_ = false;
    event.kind = InputEvent::Quit;
    return true;
  }
  if (ReadWindowChanges()) {
    changePending_ = false;
    event.kind = InputEvent::DisplayChange;
    return true;
  }
  return false;
}
