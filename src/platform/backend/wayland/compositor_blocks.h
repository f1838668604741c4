#pragma once
// Whether the compositor magnifies a surface whose buffer has fewer pixels
// than its output by whole blocks (nearest neighbour), so that a 1x picture
// it magnifies shows exactly as the one magnified by the saver:
//   sway     says so per output: "scale_filter" over its IPC, nearest (its
//            "smart" default at a whole scale) or linear;
//   phoc and the others draw with their renderer's filter, linear under GL:
//            no.
// Anything not known to magnify by blocks answers no.
#include <string>

// `displayFd`: the connection to the compositor. `output`: the output's name.
bool CompositorMagnifiesByBlocks(int displayFd, const std::string& output);

// The "scale_filter" sway gives the output `name` in its answer to
// GET_OUTPUTS (a JSON list of objects), "" when it names none.
std::string SwayScaleFilter(const std::string& outputs, const std::string& name);
