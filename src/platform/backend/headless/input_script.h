#pragma once
// Scripted input of headless runs: one event a line, "FRAME EVENT ARGS...".
//
//   F move X Y                 the pointer moves to (X, Y)
//   F down|up left|right|middle  a button goes down or up at the pointer
//   F click X Y                move, then left down and up
//   F key NAME                 a key goes down and up (NAME as SDL names keys)
//   F keydown NAME, F keyup NAME
//   F text STRING              the rest of the line typed as text
//   F close                    a close request
//   F resize W H               the display becomes W x H
//   F hide, F show             nothing shown can be seen from this frame on
//                              (a window covered, the monitors asleep), or
//                              it can be seen again: no input, the window system's word
//
// Blank lines and lines starting with # are ignored.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

struct ScriptedEvent {
  int64_t frame = 0;  // delivered at the start of this frame
  InputEvent event;   // buttons take the pointer position when they are delivered
  int line = 0;
  // Hide and Show are for the backend, not the saver: `event` is unused.
  enum class Action { Input, Hide, Show } action = Action::Input;
};

// Appends the events of the script in file order; answers "" or the first
// fault, naming its line ("line 3: unknown event \"jump\"").
std::string ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& events);
// A script is a regular file of at most this many bytes: plenty for any run,
// and a device, a pipe or a runaway file is refused rather than read.
constexpr size_t MaxInputScriptSize = 1024 * 1024;

// The same from a file; faults name the file as well.
std::string LoadInputScript(const std::string& path, std::vector<ScriptedEvent>& events);
