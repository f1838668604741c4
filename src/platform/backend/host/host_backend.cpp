#include "platform/backend/host/host_backend.h"

#include <poll.h>

#include <algorithm>
#include <csignal>

#include "platform/backend/convert.h"
#include "platform/backend/host/host_window.h"
#include "platform/backend/magnify.h"
#include "platform/backend/monitors.h"
#include "platform/backend/x11/desktop.h"
#include "platform/backend/quit_signal.h"
#include "platform/gdi/display.h"
#include "platform/kernel/runtime.h"
#include "platform/report.h"

namespace {

// The indexed display through its colour table into the window's image, each
// pixel a scale x scale block.
void ConvertToHostImage(const Display& display, HostWindow& window, int scale) {
  const HostPixelFormat& format = window.Format();
  const PixelLookup lookup = MakePixelLookup(
      display.table, [&format](RGBColour c) { return HostPixel(format, c.r, c.g, c.b); });
  const int width = std::min(window.Width() / scale, display.screen.Width());
  const int height = std::min(window.Height() / scale, display.screen.Height());
  if (scale == 1)
    ConvertIndexed(display.screen, lookup, width, height, window.Pixels(), window.Pitch(),
                   format.bytesPerPixel);
  else
    ConvertMagnified(display.screen, lookup, 0, 0, width, height, scale, window.Pixels(),
                     window.Pitch(), format.bytesPerPixel);
}

}  // namespace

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
  ConvertToHostImage(TheDisplay(), *window_, scale_);
  window_->Put();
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
