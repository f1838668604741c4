/*
 * Turns a keysym into a Windows virtual-key code by pure lookup, with no state. Runs of keys that
 * are consecutive in both numberings are tried first and mapped by offset. The remaining keys go
 * through a switch, in which several keysyms may share one code, and whatever is left gives 0.
 */
#include "platform/backend/wayland/xkb_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/winuser_codes.h"

uint16_t VirtualKeyForKeysym(uint32_t keysym) {
  if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return uint16_t('A' + (keysym - XKB_KEY_a));
  // Capitals and digits have the same value as keysym, ASCII character and virtual key, so they
  // pass unchanged: XKB_KEY_A is 0x41, and so is the key code of A.
  if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return uint16_t(keysym);
  if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return uint16_t(keysym);
  // Both sides number the function keys without gaps, so the distance from F1 carries over: F5 is
  // 4 past XKB_KEY_F1 and gives VK_F1 + 4, 0x74.
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return uint16_t(VK_F1 + (keysym - XKB_KEY_F1));
  if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) return uint16_t(VK_NUMPAD0 + (keysym - XKB_KEY_KP_0));
  switch (keysym) {
    case XKB_KEY_BackSpace: return VK_BACK;
    case XKB_KEY_Tab:
    // XKB layouts usually send this keysym for Shift+Tab; without the case, tabbing backwards
    // would give 0.
    case XKB_KEY_ISO_Left_Tab: return VK_TAB;
    case XKB_KEY_Clear:
    // Keypad 5 with Num Lock off, which Windows reports as VK_CLEAR.
    case XKB_KEY_KP_Begin: return VK_CLEAR;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return VK_RETURN;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return VK_SHIFT;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return VK_CONTROL;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    // AltGr on many layouts. Left and right modifiers also share one code here, so the side is
    // lost.
    case XKB_KEY_ISO_Level3_Shift: return VK_MENU;
    case XKB_KEY_Pause: return VK_PAUSE;
    case XKB_KEY_Caps_Lock: return VK_CAPITAL;
    case XKB_KEY_Escape: return VK_ESCAPE;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space: return VK_SPACE;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior: return VK_PRIOR;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next: return VK_NEXT;
    case XKB_KEY_End:
    case XKB_KEY_KP_End: return VK_END;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home: return VK_HOME;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left: return VK_LEFT;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up: return VK_UP;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right: return VK_RIGHT;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down: return VK_DOWN;
    case XKB_KEY_Select: return VK_SELECT;
    case XKB_KEY_Execute: return VK_EXECUTE;
    case XKB_KEY_Print: return VK_SNAPSHOT;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert: return VK_INSERT;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete: return VK_DELETE;
    case XKB_KEY_Help: return VK_HELP;
    case XKB_KEY_Super_L: return VK_LWIN;
    case XKB_KEY_Super_R: return VK_RWIN;
    case XKB_KEY_Menu: return VK_APPS;
    case XKB_KEY_KP_Multiply: return VK_MULTIPLY;
    case XKB_KEY_KP_Add: return VK_ADD;
    case XKB_KEY_KP_Separator: return VK_SEPARATOR;
    case XKB_KEY_KP_Subtract: return VK_SUBTRACT;
    case XKB_KEY_KP_Decimal: return VK_DECIMAL;
    case XKB_KEY_KP_Divide: return VK_DIVIDE;
    case XKB_KEY_Num_Lock: return VK_NUMLOCK;
    case XKB_KEY_Scroll_Lock: return VK_SCROLL;
    // From here on the symbols are the unshifted ones of a US layout. Their shifted partners have
    // no case: semicolon gives VK_OEM_1, but colon falls through to 0.
    case XKB_KEY_semicolon: return VK_OEM_1;
    case XKB_KEY_equal: return VK_OEM_PLUS;
    case XKB_KEY_comma: return VK_OEM_COMMA;
    case XKB_KEY_minus: return VK_OEM_MINUS;
    case XKB_KEY_period: return VK_OEM_PERIOD;
    case XKB_KEY_slash: return VK_OEM_2;
    case XKB_KEY_grave: return VK_OEM_3;
    case XKB_KEY_bracketleft: return VK_OEM_4;
    case XKB_KEY_backslash: return VK_OEM_5;
    case XKB_KEY_bracketright: return VK_OEM_6;
    case XKB_KEY_apostrophe: return VK_OEM_7;
    case XKB_KEY_less: return VK_OEM_102;
    default: return 0;
  }
}
