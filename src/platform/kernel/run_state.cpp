/*
 * Passes null or zero to the setters, so that nothing installed earlier stays in force.
 */
#include "platform/kernel/run_state.h"

#include "platform/kernel/random.h"
#include "platform/kernel/runtime_hooks.h"
#include "platform/kernel/systime.h"

void ResetKernelState() {
  SetTimeSource(nullptr);
  SetRandomSeed(0);
  SetRandomObserver(nullptr);
  SetExitHook(nullptr);
  SetFatalMessageHook(nullptr);
}
