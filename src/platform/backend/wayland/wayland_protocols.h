#pragma once
// What the Wayland backend's files share: the protocols' client glue, and the
// compositor's name for messages.
#include <wayland-client.h>

#include <cstdlib>
#include <string>

// The protocol names an argument "namespace", a word C++ keeps for itself.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

// Names the compositor that was tried.
inline std::string WaylandDisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? name : "wayland-0";
}
