// SDL 2.26 on Wayland looks up the symbols of the keys already held when its
// window takes a keyboard's focus (seen with virtual keyboards, wtype's), before
// the compositor has named the layout: with XKB_LAYOUT_INVALID. xkbcommon 1.5
// wraps that into one past the key's last layout and reads beyond its table,
// which crashes or answers garbage. The program defines the call in its own
// dynamic symbols (see CMakeLists.txt), so SDL's calls come here first; until
// the compositor names one, a keyboard's layout is the first, as a new
// xkb_state's is.
#if defined(TEMPORA_WAYLAND) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <xkbcommon/xkbcommon.h>

extern "C" int xkb_keymap_key_get_syms_by_level(struct xkb_keymap* keymap, xkb_keycode_t key,
                                                xkb_layout_index_t layout, xkb_level_index_t level,
                                                const xkb_keysym_t** syms_out) {
  using Lookup = int (*)(xkb_keymap*, xkb_keycode_t, xkb_layout_index_t, xkb_level_index_t,
                         const xkb_keysym_t**);
  static const Lookup real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "xkb_keymap_key_get_syms_by_level"));
  if (layout == XKB_LAYOUT_INVALID) layout = 0;
  return real(keymap, key, layout, level, syms_out);
}
#endif
