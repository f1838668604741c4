/*
 * Rebuilds the shared display, then drops the window rectangle provider.
 */
#include "platform/gdi/run_state.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/display.h"

void ResetGdiState() {
  InitDisplay(640, 480, 24);
  SetWindowRectProvider(nullptr);
}
