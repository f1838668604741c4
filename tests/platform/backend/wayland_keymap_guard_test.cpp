// A key's symbols looked up with no layout named yet (SDL's lookups of the keys
// held as a keyboard's focus comes) are those of its first layout; the program's
// definition of the call is the one linked here, as in the program.
#ifdef TEMPORA_WAYLAND
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace {

// Keycode 9 with one symbol a layout, in `layouts` layouts: a, then b.
std::shared_ptr<xkb_keymap> Keymap(int layouts) {
  std::shared_ptr<xkb_context> context(
      xkb_context_new(xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
      xkb_context_unref);
  const std::string text =
      "xkb_keymap { xkb_keycodes \"k\" { minimum = 8; maximum = 9; <K1> = 9; };"
      " xkb_types \"t\" { type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; }; };"
      " xkb_compatibility \"c\" { }; xkb_symbols \"s\" { key <K1> { " +
      std::string(layouts == 1 ? "[ a ]" : "symbols[Group1] = [ a ], symbols[Group2] = [ b ]") + " }; }; };";
  return std::shared_ptr<xkb_keymap>(
      xkb_keymap_new_from_string(context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS),
      xkb_keymap_unref);
}

TEST(WaylandKeymapGuard, NoLayoutNamedYetIsTheFirst) {
  const struct {
    int layouts;
    xkb_layout_index_t layout;
    xkb_keysym_t expected;
  } cases[] = {
      {1, 0, XKB_KEY_a},
      // xkbcommon alone reads one past the key's only layout here.
      {1, XKB_LAYOUT_INVALID, XKB_KEY_a},
      {2, 1, XKB_KEY_b},
      // and here wraps to the second.
      {2, XKB_LAYOUT_INVALID, XKB_KEY_a},
  };
  for (const auto& c : cases) {
    const std::shared_ptr<xkb_keymap> keymap = Keymap(c.layouts);
    ASSERT_TRUE(keymap) << c.layouts << " layouts";
    ASSERT_EQ(xkb_keymap_num_layouts_for_key(keymap.get(), 9), xkb_layout_index_t(c.layouts));
    const xkb_keysym_t* syms = nullptr;
    ASSERT_EQ(xkb_keymap_key_get_syms_by_level(keymap.get(), 9, c.layout, 0, &syms), 1)
        << c.layouts << " layouts, layout " << c.layout;
    EXPECT_EQ(syms[0], c.expected) << c.layouts << " layouts, layout " << c.layout;
  }
}

}  // namespace
#endif
