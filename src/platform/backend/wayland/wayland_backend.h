#pragma once
// A Wayland compositor with the layer shell (wlroots compositors, KDE): an
// overlay surface on every output, above every window, holding the keyboard
// exclusively. The saver draws on the first output's (or --monitor's); on
// each other output a copy of the program in host mode draws a clock of that
// output in an overlay of its own above the saver's, taking no input, so that
// input on any output is the saver's. Presentations go through shared-memory
// buffers, only what changed, one for each of the compositor's frame
// callbacks; while those stop coming (the output off, the surface hidden)
// nothing is presented. Laid out by job: the registry, outputs and copies
// here, which outputs and what sizes in wayland_outputs.cpp, the surfaces in
// wayland_surfaces.cpp, presentation in wayland_present.cpp, the seat's input
// in wayland_input.cpp.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/monitor_copies.h"
#include "platform/backend/presenting_backend.h"
#include "platform/backend/wayland/buffer_turns.h"
#include "platform/backend/wayland/shm_buffer.h"
#include "platform/backend/wayland/wayland_outputs.h"

struct wl_callback;
struct wl_compositor;
struct wl_cursor_theme;
struct wl_display;
struct wl_keyboard;
struct zwp_keyboard_shortcuts_inhibit_manager_v1;
struct zwp_keyboard_shortcuts_inhibitor_v1;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct wp_viewport;
struct wp_viewporter;

class WaylandBackend : public PresentingBackend {
 public:
  // copyArguments: the command line of a copy on another output. copyOutput:
  // this run is such a copy, covering the output of that name.
  explicit WaylandBackend(CopyArguments copyArguments = {}, std::string copyOutput = {})
      : copies_(std::move(copyArguments)), copyOutput_(std::move(copyOutput)) {}
  ~WaylandBackend() override;

  bool Open(const BackendOptions& options, std::string& error) override;
  void Show() override;
  bool PollEvent(InputEvent& event) override;
  POINT CursorPos() override { return POINT{cursorX_, cursorY_}; }
  void SetCursorVisible(bool visible) override;
  // Ends the other outputs' copies.
  bool EndRun(const StateDumpBuilder&) override;
  // Protected: the compositor's own key bindings kept off while the saver's surfaces have the keyboard.
  void GrabInput(bool grab) override;

  // One output the compositor announced, and the layer surface the saver put on it.
  struct Output {
    WaylandBackend* backend = nullptr;
    wl_output* output = nullptr;
    uint32_t globalName = 0;
    std::string name;
    int scale = 1;
    int refreshMilliHz = 0;
    bool described = false;  // its first description is complete

    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    int width = 0, height = 0;  // as configured, in surface coordinates
    int outputScale = 1;        // the output's scale its buffers were made for
    int bufferScale = 1;        // as told to the compositor
    bool blocks = false;        // the compositor magnifies a 1x buffer here by whole blocks
    bool configured = false;
    bool drawn = false;  // the saver's: else black, shown once
    bool clear = false;  // its copy's clock shows through: the saver's is transparent
    pid_t copy = -1;     // that copy's process
    std::vector<std::unique_ptr<ShmBuffer>> buffers;
    zwp_keyboard_shortcuts_inhibitor_v1* inhibitor = nullptr;  // while protected
    wp_viewport* viewport = nullptr;  // while the compositor magnifies the picture
  };

  // The handlers of the protocol's events (wayland_backend.cpp, wayland_input.cpp).
  void AddGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void RemoveGlobal(uint32_t name);
  void OutputDone(Output& output);
  void Configure(Output& output, uint32_t serial, int width, int height);
  void SurfaceClosed(Output& output);
  void FrameDone();
  void SeatCapabilities(uint32_t capabilities);
  void PointerEnter(wl_surface* surface, uint32_t serial, double x, double y);
  void PointerMotion(double x, double y);
  // A pointer event where the pointer now is, on the saver's surface or another output's.
  InputEvent PointerEvent(InputEvent::Kind kind) const;
  void QueueMove();
  void PointerButton(uint32_t button, bool pressed);
  void KeyboardKeymap(int fd, uint32_t size);
  void KeyboardKey(uint32_t key, bool pressed);
  void KeyboardModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

 private:
  bool OpenTarget(PresentTarget& target) override;
  void PushTarget(const std::vector<PushRect>& rects, bool whole) override;
  // Sleeps until the compositor sends input, a signal comes or `until`.
  bool WaitForInput(PresentPacing::TimePoint until, bool forever) override;

  // A layer surface on `output`: the whole of it, or a window-sized one in its middle.
  void CreateSurface(Output& output);
  // The shortcuts inhibitor of an output's surface, asked for while protected; let go.
  void InhibitShortcuts(Output& output);
  void ReleaseInhibitor(Output& output);
  // The saver's output: the one its surface is on.
  Output* Drawn() const;
  // A copy of the program drawing the clock of `output`; the saver's own
  // surface there becomes transparent, still taking the input.
  void StartCopy(Output& output);
  // An output whose copy ended is black again: nothing beneath shows through.
  void CheckCopies();
  // Shows a black or transparent buffer on a surface the saver does not draw.
  void ShowCover(Output& output);
  bool IsCopy() const { return !copyOutput_.empty(); }
  // Reads what the compositor sent; waits up to timeoutMs for it (0: none, -1: for ever).
  void Dispatch(int timeoutMs);
  // Hands the buffer presented into last to the compositor, `damage` changed.
  void CommitDrawn(const std::vector<PushRect>& damage);
  // No frame callback for a while: nothing shows what is presented.
  void CheckSeen();
  // The compositor went away: the run ends.
  void ConnectionLost();
  // The pointer's position on `surface` as a position on the display.
  void SetPointer(wl_surface* surface, double x, double y);
  void Queue(const InputEvent& event) { events_.push_back(event); }

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  zwp_keyboard_shortcuts_inhibit_manager_v1* shortcutsInhibit_ = nullptr;  // none: the compositor lacks it
  wp_viewporter* viewporter_ = nullptr;  // none: the compositor lacks it
  bool protected_ = false;
  wl_seat* seat_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
  bool opened_ = false;     // surfaces go on outputs that come after Open too
  bool fullscreen_ = true;
  WaylandCover cover_;
  int scaleOption_ = 0;
  bool lost_ = false;
  MonitorCopies copies_;
  std::string copyOutput_;
  bool shown_ = false;

  // The drawn surface's buffers: presented into directly, taking turns.
  int pictureWidth_ = 0, pictureHeight_ = 0;
  BufferTurns turns_;
  // A presentation came while the compositor had not shown the last commit
  // or held every buffer: it is made when the compositor is ready.
  bool presentWanted_ = false;
  wl_callback* frame_ = nullptr;
  PresentPacing::TimePoint committed_{};  // when frame_ was asked for

  // Input.
  std::deque<InputEvent> events_;
  int16_t cursorX_ = 0, cursorY_ = 0;
  uint32_t pointerSerial_ = 0;
  wl_surface* pointerSurface_ = nullptr;
  bool pointerEntered_ = false;  // the pointer has been on one of the surfaces
  bool cursorVisible_ = true;
  wl_cursor_theme* cursorTheme_ = nullptr;
  wl_surface* cursorSurface_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* keyState_ = nullptr;
};

// Whether WAYLAND_DISPLAY names a compositor that offers the layer shell
// (asked once; the answer is kept).
bool WaylandLayerShellOffered();
