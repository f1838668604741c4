#include "platform/backend/host/host_backend.h"

#include <poll.h>

#include <algorithm>
#include <csignal>

#include "platform/backend/host/host_window.h"
#include "platform/backend/monitors.h"
#include "platform/backend/x11/desktop.h"
#include "platform/backend/x11/render_target.h"
#include "platform/backend/quit_signal.h"
#include "platform/gdi/display.h"
#include "platform/kernel/runtime.h"
#include "platform/report.h"

HostBackend::HostBackend(unsigned long window)
    : window_(std::make_unique<HostWindow>()), magnifier_(std::make_unique<X11RenderTarget>()), windowId_(window) {}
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
  SetPresentationRate(options.presentationsPerSecond);
  OpenDisplay(LogicalLength(window_->Width(), scale_), LogicalLength(window_->Height(), scale_), depth_);
  OpenMagnifier();
  return true;
}

void HostBackend::OpenMagnifier() {
  const Surface& screen = Drawn().screen;
  const bool magnified = scale_ >= 2 && magnifier_->Open(window_->Connection(), window_->Id(), screen.Width(),
                                                         screen.Height(), scale_);
  window_->UseImage(!magnified);
  SetScale(magnified ? 1 : scale_);
}

bool HostBackend::OpenTarget(PresentTarget& target) {
  const HostPixelFormat& format = window_->Format();
  if (magnifier_->IsOpen()) {
    target.pixels = magnifier_->Pixels();
    target.toPixel = [&format](RGBColour c) { return HostPixel(format, c.r, c.g, c.b); };
    return target.pixels.pixels != nullptr;
  }
  // The window's visual stays what it was: only the table makes the lookup again.
  target.pixels = {window_->Pixels(), window_->Width(), window_->Height(), window_->Pitch(),
                   format.bytesPerPixel};
  target.toPixel = [&format](RGBColour c) { return HostPixel(format, c.r, c.g, c.b); };
  return true;
}

void HostBackend::PushTarget(const std::vector<PushRect>& rects, bool whole) {
  if (magnifier_->IsOpen()) {
    magnifier_->Push(rects, whole, window_->Width(), window_->Height());
    return;
  }
  if (whole) {
    window_->PutPart(0, 0, window_->Width(), window_->Height());
  } else {
    for (const PushRect& r : rects) window_->PutPart(r.x, r.y, r.width, r.height);
  }
  // The server has read the image before the next presentation writes into it.
  if (whole || !rects.empty()) window_->Sync();
}

bool HostBackend::ReadWindowChanges() {
  switch (window_->Poll()) {
    case HostWindow::Change::Destroyed:
      ReportFailure(nullptr, "the window 0x%lx it drew into was destroyed", window_->Id());
      Halt(1);
    case HostWindow::Change::Resized:
      // Everything starts over for the new size; until then nothing is shown.
      OpenDisplay(LogicalLength(window_->Width(), scale_), LogicalLength(window_->Height(), scale_),
                  depth_);
      OpenMagnifier();
      DropKeptFrame();
      changePending_ = true;
      break;
    case HostWindow::Change::Exposed:
      InvalidateTarget();
      break;
    case HostWindow::Change::Same:
      break;
  }
  return changePending_;
}

bool HostBackend::WaitForInput(PresentPacing::TimePoint until, bool forever) {
  using Clock = PresentPacing::Clock;
  for (;;) {
    // Seen or unseen, the loop follows at once.
    if (QuitWaiting() || ReadWindowChanges() || window_->Seen() != Seen()) return true;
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
  if (TakeQuit(event)) return true;
  event = InputEvent{};
  if (ReadWindowChanges()) {
    changePending_ = false;
    event.kind = InputEvent::DisplayChange;
    return true;
  }
  // Unseen nothing is shown; seen again, the whole picture at once.
  SetSeen(window_->Seen());
  return false;
}
