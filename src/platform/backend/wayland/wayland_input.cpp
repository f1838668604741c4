// The seat's input as the saver's: the pointer, the keyboard through xkbcommon, the cursor.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/backend/wayland/wayland_backend.h"
#include "platform/backend/wayland/xkb_keys.h"
#include "platform/backend/windows1252.h"
#include "platform/report.h"
#include "platform/winuser_codes.h"

namespace {

// Floors before the cast, so -0.5 becomes -1 and not 0, and clamps first because converting a
// double beyond int16_t's range is undefined.
int16_t Clamp16(double v) {
  return int16_t(std::clamp(std::floor(v), double(std::numeric_limits<int16_t>::min()),
                            double(std::numeric_limits<int16_t>::max())));
}

WaylandBackend* Of(void* data) { return static_cast<WaylandBackend*>(data); }

// Entries stand in the protocol's order, and the unused ones are empty functions because
// libwayland aborts on an event whose handler is null. Leaving a surface changes nothing, so
// pointerSurface_ keeps naming the last one entered. Wheel events are dropped.
const wl_pointer_listener pointerListener = {
    [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
      Of(data)->PointerEnter(surface, serial, wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void*, wl_pointer*, uint32_t, wl_surface*) {},
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
      Of(data)->PointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
      Of(data)->PointerButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

const wl_keyboard_listener keyboardListener = {
    [](void* data, wl_keyboard*, uint32_t format, int fd, uint32_t size) {
      // The descriptor belongs to the client whatever the format, so both branches must end in a
      // close: KeyboardKeymap does its own.
      if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
        Of(data)->KeyboardKeymap(fd, size);
      else
        close(fd);
    },
    // Keys already down as the surface gets the keyboard were pressed for another.
    [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
    [](void*, wl_keyboard*, uint32_t, wl_surface*) {},
    [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
      Of(data)->KeyboardKey(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    },
    [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
       uint32_t group) { Of(data)->KeyboardModifiers(depressed, latched, locked, group); },
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

}  // namespace

// The seat sends its whole set of capabilities each time, so this compares the set with the
// objects held: it makes what is new, releases what is gone and leaves the rest. Repeating the
// same set does nothing.
void WaylandBackend::SeatCapabilities(uint32_t capabilities) {
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (pointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    // A pointer plugged in anew starts over: its first enter is marked as appearing, not as a
    // move.
    pointerEntered_ = false;
    wl_pointer_add_listener(pointer_, &pointerListener, this);
  } else if (!pointer && pointer_) {
    wl_pointer_release(pointer_);
    pointer_ = nullptr;
    // With no surface on record, SetCursorVisible makes no request until the next enter supplies a
    // surface and serial.
    pointerSurface_ = nullptr;
  }
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &keyboardListener, this);
  } else if (!keyboard && keyboard_) {
    wl_keyboard_release(keyboard_);
    keyboard_ = nullptr;
  }
}

// Turns surface coordinates into pixels of the display: times the output's scale gives screen
// pixels, divided by the cover's scale gives the display's. On an output of scale 2 with a cover
// scale of 4, x = 101 becomes 50.5 and is stored as 50. A surface that matches no output counts as
// scale 1.
void WaylandBackend::SetPointer(wl_surface* surface, double x, double y) {
  int outputScale = 1;
  for (const auto& output : outputs_)
    if (output->surface == surface) outputScale = output->outputScale;
  cursorX_ = Clamp16(x * outputScale / cover_.scale);
  cursorY_ = Clamp16(y * outputScale / cover_.scale);
}

void WaylandBackend::PointerEnter(wl_surface* surface, uint32_t serial, double x, double y) {
  // Serial and surface are stored before SetCursorVisible runs, since the compositor heeds a
  // cursor request only with the serial of the latest enter.
  pointerSerial_ = serial;
  pointerSurface_ = surface;
  SetPointer(surface, x, y);
  // Wayland leaves the cursor undefined on entering a surface, so the last wish, shown or hidden,
  // is applied again at each enter.
  SetCursorVisible(cursorVisible_);
  // Where the pointer first comes onto the saver is where it starts: no move.
  // Coming onto another output's surface later is one (the compositor sends
  // no motion for the jump).
  InputEvent move = PointerEvent(InputEvent::MouseMove);
  move.appearing = !pointerEntered_;
  pointerEntered_ = true;
  Queue(move);
}

// Stamps an event with the last position stored by SetPointer, so callers update the position
// first. Events over a surface other than the drawn one, or with none drawn, are marked elsewhere.
InputEvent WaylandBackend::PointerEvent(InputEvent::Kind kind) const {
  InputEvent event;
  event.kind = kind;
  event.x = cursorX_;
  event.y = cursorY_;
  const Output* drawn = Drawn();
  event.elsewhere = !drawn || drawn->surface != pointerSurface_;
  return event;
}

void WaylandBackend::QueueMove() { Queue(PointerEvent(InputEvent::MouseMove)); }

void WaylandBackend::PointerMotion(double x, double y) {
  // The surface is null once SurfaceClosed has destroyed the one under the pointer.
  if (!pointerSurface_) return;
  SetPointer(pointerSurface_, x, y);
  QueueMove();
}

void WaylandBackend::PointerButton(uint32_t button, bool pressed) {
  // Wayland's button events carry no coordinates; the position is the one from the last enter or
  // motion.
  InputEvent event = PointerEvent(pressed ? InputEvent::ButtonDown : InputEvent::ButtonUp);
  // Windows 3.x knows three buttons; the others send nothing.
  switch (button) {
    case BTN_LEFT: event.button = 0; break;
    case BTN_RIGHT: event.button = 1; break;
    case BTN_MIDDLE: event.button = 2; break;
    default: return;
  }
  Queue(event);
}

void WaylandBackend::KeyboardKeymap(int fd, uint32_t size) {
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping outlives its descriptor, so closing here covers the failure path as well.
  close(fd);
  if (text == MAP_FAILED) {
    ReportFailure("Wayland", "cannot read the keyboard's keymap");
    return;
  }
  const char* keys = static_cast<const char*>(text);
  // The size sent may count the closing null, which is not part of the text; strnlen stops there,
  // or at the end of the mapping if there is none.
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(xkb_, keys, strnlen(keys, size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  // The compiled keymap does not refer to the text. If compiling failed, the previous keymap and
  // state stay in use.
  munmap(text, size);
  if (!keymap) {
    ReportFailure("Wayland", "cannot read the keyboard's keymap");
    return;
  }
  // A new keyboard's map replaces the last whole, state and all.
  if (keyState_) xkb_state_unref(keyState_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  // The state holds its own reference to the keymap; keymap_ is kept because KeyboardKey looks up
  // symbols in it directly. The new state has no modifiers until KeyboardModifiers sets them.
  keyState_ = xkb_state_new(keymap_);
}

void WaylandBackend::KeyboardModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                                       uint32_t group) {
  // The compositor sends one layout number, passed as the locked layout with the depressed and
  // latched ones at 0. Key presses never update the state here, so modifiers come from this call
  // alone.
  if (keyState_) xkb_state_update_mask(keyState_, depressed, latched, locked, 0, 0, group);
}

void WaylandBackend::KeyboardKey(uint32_t key, bool pressed) {
  // Without a keymap the key cannot be read.
  if (!keyState_) return;
  // Wayland sends evdev codes and XKB's are 8 higher: KEY_A, 30, is looked up as 38.
  const xkb_keycode_t code = key + 8;
  // The key's own symbol, unshifted, names it; the keypad's depends on Num Lock.
  const xkb_keysym_t* syms = nullptr;
  const xkb_layout_index_t layout = xkb_state_key_get_layout(keyState_, code);
  xkb_keysym_t sym = XKB_KEY_NoSymbol;
  if (layout != XKB_LAYOUT_INVALID &&
      xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms) > 0)
    sym = syms[0];
  // The lowest level gives a keypad key's navigation symbol, so the state is asked instead: the 7
  // key gives KP_7 with Num Lock on and KP_Home with it off.
  if (sym >= XKB_KEY_KP_Space && sym <= XKB_KEY_KP_9) sym = xkb_state_key_get_one_sym(keyState_, code);

  InputEvent event;
  event.kind = pressed ? InputEvent::KeyDown : InputEvent::KeyUp;
  event.virtualKey = VirtualKeyForKeysym(sym);
  // Windows sends WM_SYSKEYDOWN while Alt is held, unless Ctrl is held too (AltGr);
  // the Alt key's own press comes before Alt is among the modifiers.
  const bool ctrl = xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  const bool alt = xkb_state_mod_name_is_active(keyState_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  // The right-hand Alt that picks a third level is excluded even where it maps to VK_MENU, so
  // typing with it still reaches the text below.
  event.alt = (alt || (event.virtualKey == VK_MENU && sym != XKB_KEY_ISO_Level3_Shift)) && !ctrl;
  Queue(event);
  // With Alt held a letter is a mnemonic, not typing.
  if (!pressed || event.alt) return;
  char utf8[64];
  // Unlike the key's name above, the text follows Shift and the other modifiers: Shift with A
  // queues a KeyDown named by the plain letter, then a Text event with the capital. Arrow keys
  // give an empty string and queue no text.
  xkb_state_key_get_utf8(keyState_, code, utf8, sizeof utf8);
  InputEvent text;
  text.kind = InputEvent::Text;
  text.text = Utf8ToWindows1252(utf8);
  if (!text.text.empty()) Queue(text);
}

void WaylandBackend::SetCursorVisible(bool visible) {
  // Stored before the early return, so a wish made while no pointer is on a surface is applied by
  // the next PointerEnter.
  cursorVisible_ = visible;
  if (!pointer_ || !pointerSurface_) return;
  if (!visible) {
    wl_pointer_set_cursor(pointer_, pointerSerial_, nullptr, 0, 0);
    return;
  }
  // Loaded at the first showing and kept, so later changes to the environment have no effect.
  if (!cursorTheme_) {
    const char* size = std::getenv("XCURSOR_SIZE");
    cursorTheme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size ? std::atoi(size) : 24, shm_);
  }
  wl_cursor* cursor = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr") : nullptr;
  if (!cursor || cursor->image_count == 0) return;  // no theme: the compositor's cursor stays
  wl_cursor_image* image = cursor->images[0];
  if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(compositor_);
  // The buffer belongs to the theme and must not be destroyed here. Only the cursor's first image
  // is used, so an animated one stands still.
  wl_surface_attach(cursorSurface_, wl_cursor_image_get_buffer(image), 0, 0);
  wl_surface_damage_buffer(cursorSurface_, 0, 0, int32_t(image->width), int32_t(image->height));
  wl_surface_commit(cursorSurface_);
  wl_pointer_set_cursor(pointer_, pointerSerial_, cursorSurface_, int32_t(image->hotspot_x),
                        int32_t(image->hotspot_y));
}
