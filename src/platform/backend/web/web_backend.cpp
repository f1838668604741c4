#include "platform/backend/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/monitors.h"
#include "platform/backend/windows1252.h"
#include "platform/gdi/display.h"

namespace {

// The classic screen, the smallest the saver's layout was made for.
constexpr int MinimumWidth = 640, MinimumHeight = 480;

}  // namespace

// Events cross as InputEvent::Kind numbers them.
static_assert(InputEvent::MouseMove == 0 && InputEvent::ButtonDown == 1 && InputEvent::ButtonUp == 2 &&
              InputEvent::KeyDown == 3 && InputEvent::KeyUp == 4 && InputEvent::Text == 5 &&
              InputEvent::Quit == 6);

// clang-format off
// The page gives each run its canvas (Module.canvas) and an AbortSignal
// (Module.webSignal) that removes the run's listeners when it ends; with
// Module.webInput false the run hears no input (a preview on the page).
// Module.webQuit() asks the run to end, as a signal does on the desktop.
// Answers the canvas's size in device pixels and the screen's pixel ratio
// (in hundredths) in `size`, or 0 where there is no page (node).
EM_JS(int, web_open, (int* size), {
  const canvas = Module.canvas;
  if (typeof document === 'undefined' || !canvas) return 0;
  const io = Module.webIo = {queue: [], wake: null, x: 0, y: 0, scale: 1};
  const push = (event) => {
    io.queue.push(event);
    if (io.wake) io.wake();
  };
  Module.webQuit = () => push({kind: 6});
  if (Module.webQuitAsked) Module.webQuit();
  const options = {signal: Module.webSignal};
  // Anywhere in the window is on the screen: the bars beside a letterboxed
  // canvas are its edge.
  const at = (e) => {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * canvas.width / Math.max(r.width, 1) / io.scale);
    const y = Math.floor((e.clientY - r.top) * canvas.height / Math.max(r.height, 1) / io.scale);
    io.x = Math.min(Math.max(x, 0), Math.max(Math.floor(canvas.width / io.scale) - 1, 0));
    io.y = Math.min(Math.max(y, 0), Math.max(Math.floor(canvas.height / io.scale) - 1, 0));
  };
  // Buttons as the program numbers them: 0 left, 1 right, 2 middle.
  const button = (e) => (e.button === 2 ? 1 : e.button === 1 ? 2 : 0);
  // keyCode is the Windows virtual-key code for the keys the program knows.
  const key = (kind) => (e) => {
    e.preventDefault();
    push({kind: kind, vk: e.keyCode & 0xFFFF, alt: e.altKey && !e.ctrlKey});
    if (kind === 3 && !e.ctrlKey && [...e.key].length === 1) push({kind: 5, text: e.key});
  };
  // Hidden, the run presents nothing; seen again, it shows the whole picture at once.
  document.addEventListener('visibilitychange', () => { if (io.wake) io.wake(); }, options);
  if (Module.webInput !== false) {
    window.addEventListener('pointermove', (e) => { at(e); push({kind: 0, x: io.x, y: io.y}); }, options);
    window.addEventListener('pointerdown', (e) => { at(e); push({kind: 1, x: io.x, y: io.y, button: button(e)}); }, options);
    window.addEventListener('pointerup', (e) => { at(e); push({kind: 2, x: io.x, y: io.y, button: button(e)}); }, options);
    window.addEventListener('contextmenu', (e) => e.preventDefault(), options);
    window.addEventListener('keydown', key(3), options);
    window.addEventListener('keyup', key(4), options);
  }
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth || window.innerWidth, height = canvas.clientHeight || window.innerHeight;
  HEAP32[size >> 2] = Math.round(width * ratio);
  HEAP32[(size >> 2) + 1] = Math.round(height * ratio);
  HEAP32[(size >> 2) + 2] = Math.round(ratio * 100);
  return 1;
});

EM_JS(int, web_next_event, (int* fields, char* text, int textSize), {
  const e = Module.webIo.queue.shift();
  if (!e) return 0;
  const f = fields >> 2;
  HEAP32[f] = e.kind;
  HEAP32[f + 1] = e.kind <= 2 ? e.x : Module.webIo.x;
  HEAP32[f + 2] = e.kind <= 2 ? e.y : Module.webIo.y;
  HEAP32[f + 3] = e.button || 0;
  HEAP32[f + 4] = e.vk || 0;
  HEAP32[f + 5] = e.alt ? 1 : 0;
  stringToUTF8(e.text || "", text, textSize);
  return 1;
});

// Gives the browser its turn until input comes or timeoutMs pass (-1: no
// limit); answers whether input waits.
EM_ASYNC_JS(int, web_wait, (int timeoutMs), {
  const io = Module.webIo;
  if (io.queue.length === 0) {
    await new Promise((resolve) => {
      let timer = null;
      io.wake = () => {
        io.wake = null;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      if (timeoutMs >= 0) timer = setTimeout(io.wake, timeoutMs);
    });
  }
  if (Module.onWake) Module.onWake();
  return io.queue.length > 0 ? 1 : 0;
});

// The canvas's pixels, shown on (shownWidth, shownHeight) screen pixels: the
// screen's own, or fewer when the saver's screen is larger than the page's box.
EM_JS(void, web_size_canvas, (int width, int height, int scale, int shownWidth, int shownHeight), {
  const canvas = Module.canvas, ratio = window.devicePixelRatio || 1;
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = (shownWidth / ratio) + 'px';
  canvas.style.height = (shownHeight / ratio) + 'px';
  Module.webIo.scale = scale;
  if (Module.onScreen) Module.onScreen(width / scale, height / scale, scale);
});

EM_JS(int, web_hidden, (), { return document.hidden ? 1 : 0; });

// Pushes the changed rectangles (x, y, width, height each) of the canvas's
// pixels; `whole`: they are all of it.
EM_JS(void, web_put, (const uint8_t* rgba, int width, int height, const int* rects, int count, int whole), {
  if (!Module.webContext) Module.webContext = Module.canvas.getContext('2d', {alpha: false});
  const pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  for (let i = 0; i < count; ++i) {
    const r = (rects >> 2) + 4 * i;
    Module.webContext.putImageData(pixels, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
  }
  if (count > 0 && Module.onPresent) Module.onPresent(whole !== 0);
});

EM_JS(void, web_pointer, (int* xy), {
  HEAP32[xy >> 2] = Module.webIo.x;
  HEAP32[(xy >> 2) + 1] = Module.webIo.y;
});

EM_JS(void, web_cursor, (int visible), {
  Module.canvas.style.cursor = visible ? "auto" : "none";
});

EM_JS(void, web_alert, (const char* caption, const char* text), {
  alert(UTF8ToString(caption) + "\n\n" + UTF8ToString(text));
});
// clang-format on

// The browser's clock, in milliseconds since the page loaded.
WebBackend::WebBackend()
    : PresentingBackend([] {
        return PresentPacing::TimePoint(std::chrono::duration_cast<PresentPacing::Clock::duration>(
            std::chrono::duration<double, std::milli>(emscripten_get_now())));
      }) {}

bool WebBackend::Open(const BackendOptions& options, std::string& error) {
  if (options.width < 0 || options.height < 0 || options.depth < 0) {
    error = "the display size and depth must not be negative";
    return false;
  }
  int size[3] = {0, 0, 100};
  if (!web_open(size)) {
    error = "there is no page to draw in (outside a browser, use --backend=headless)";
    return false;
  }
  if (size[0] <= 0 || size[1] <= 0) {
    error = "the page has no room for the canvas";
    return false;
  }
  // As --scale=auto does on the desktop: the screen's pixel ratio rounded
  // down, but never so far that the saver's screen falls below the classic
  // 640x480, where the panel would run into the clock (a phone's 390 CSS
  // pixels at ratio 3 are 1170 screen pixels, at scale 1).
  int scale = options.scale > 0 ? options.scale : std::max(1, size[2] / 100);
  auto small = [&](int s) {
    return LogicalLength(size[0], s) < MinimumWidth || LogicalLength(size[1], s) < MinimumHeight;
  };
  if (options.scale <= 0)
    while (scale > 1 && small(scale)) --scale;
  int width = LogicalLength(size[0], scale), height = LogicalLength(size[1], scale);
  int shownWidth = width * scale, shownHeight = height * scale;
  if (!options.fullscreen && options.width > 0 && options.height > 0) {
    width = shownWidth = options.width;
    height = shownHeight = options.height;
    shownWidth *= scale;
    shownHeight *= scale;
  } else if (width < MinimumWidth || height < MinimumHeight) {
    // Still too small: a 640x480 screen of the box's shape, shown scaled down in it.
    const double grow = std::max(double(MinimumWidth) / width, double(MinimumHeight) / height);
    width = std::max(MinimumWidth, int(std::ceil(width * grow - 1e-9)));
    height = std::max(MinimumHeight, int(std::ceil(height * grow - 1e-9)));
  }
  scale_ = scale;
  web_size_canvas(width * scale, height * scale, scale, shownWidth, shownHeight);
  OpenDisplay(width, height, options.depth > 0 ? options.depth : 24);
  SetPresentationRate(options.presentationsPerSecond);
  SetScale(scale);
  return true;
}

bool WebBackend::PollEvent(InputEvent& event) {
  int fields[6];
  char text[16];
  if (!web_next_event(fields, text, sizeof text)) return false;
  event = InputEvent{};
  event.kind = InputEvent::Kind(fields[0]);
  event.x = int16_t(fields[1]);
  event.y = int16_t(fields[2]);
  event.button = fields[3];
  event.virtualKey = uint16_t(fields[4]);
  event.alt = fields[5] != 0;
  if (event.kind == InputEvent::Text) event.text = Utf8ToWindows1252(text);
  return true;
}

bool WebBackend::WaitForInput(PresentPacing::TimePoint until, bool forever) {
  int ms = -1;
  if (!forever) {
    const double left = std::chrono::duration<double, std::milli>(until.time_since_epoch()).count() -
                        emscripten_get_now();
    ms = left <= 0 ? 0 : int(std::ceil(left));
  }
  const bool input = web_wait(ms) != 0;
  // A hidden page shows nothing and wakes a few times a second; seen again,
  // the whole picture at once.
  SetSeen(!web_hidden());
  return input;
}

bool WebBackend::OpenTarget(PresentTarget& target) {
  if (web_hidden()) {
    SetSeen(false);
    return false;
  }
  const Surface& screen = Drawn().screen;
  const int width = screen.Width() * scale_, height = screen.Height() * scale_;
  rgba_.resize(size_t(width) * height * 4);
  target.pixels = {rgba_.data(), width, height, width * 4, 4};
  // Canvas pixels are R, G, B, A bytes.
  target.toPixel = [](RGBColour c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | 0xFF000000u;
  };
  return true;
}

void WebBackend::PushTarget(const std::vector<PushRect>& rects, bool whole) {
  const Surface& screen = Drawn().screen;
  static_assert(sizeof(PushRect) == 4 * sizeof(int));
  web_put(rgba_.data(), screen.Width() * scale_, screen.Height() * scale_, reinterpret_cast<const int*>(rects.data()),
          int(rects.size()), whole ? 1 : 0);
}

POINT WebBackend::CursorPos() {
  int xy[2];
  web_pointer(xy);
  return {int16_t(xy[0]), int16_t(xy[1])};
}

void WebBackend::SetCursorVisible(bool visible) { web_cursor(visible ? 1 : 0); }

// The browser's alert has one button: the box answers its default.
int WebBackend::MessageBoxNative(const MessageBoxRequest& box) {
  web_alert(box.caption.c_str(), box.text.c_str());
  return box.defaultId;
}
