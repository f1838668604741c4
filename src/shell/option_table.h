#pragma once
// Every option of the command line, a row each: its spellings, how its value
// is read, its lines in --help, how a monitor's copy is given it and what of
// the backend's options it fills. ParseOptions, HelpText, CopyCommandLine and
// BackendOptionsGiven all read this one table; an option is added as a row.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shell/command_line.h"

// The options being read, and what the reading remembers besides them for
// the checks of one option against another once all are read.
struct OptionReading {
  Options& options;
  bool root = false, backendGiven = false, startGiven = false;
  std::optional<uint32_t> windowId = {};
  std::string waylandOutput = {};
};

// Where an option's lines stand in --help.
enum class HelpSection {
  Saver,     // the saver's own
  HostMode,  // inside a screen-saver host's window
  Headless,  // headless runs'
  None,      // none: only the program writes it, for a copy of its own
};

// How a monitor's copy of the program is given an option.
enum class Copied {
  No,         // not at all
  AsThisRun,  // as this run was given it, when it was: its field of CopiedOptions
  PerCopy,    // a value of each copy's own (CopyOptions), where CopyOptionOrder puts it
};

struct OptionRow {
  const char* name = nullptr;  // --name=value and --name value alike; a switch is --name alone
  const char* aliases = "";    // whole words meaning the same, apart by spaces ("-h -help --h")
  bool takesValue = false;
  // Takes the value (empty when none is given) into the options: "" when
  // taken, else what was expected (the message is "option AS-TYPED: " and it).
  std::string (*read)(const std::string& value, OptionReading& reading) = nullptr;
  bool withPasswordSource = false;  // --password-source, which stands alone, allows it
  HelpSection section = HelpSection::Saver;
  // Its lines in --help: the left column (nullptr: another row's line names
  // it) and the right one, its lines apart by \n.
  const char* usage = nullptr;
  const char* help = nullptr;
  Copied copied = Copied::No;
  // The value a copy is given, "" for none.
  std::string (*write)(const CopyOptions& copy) = nullptr;
  // The backend's options it fills; nullptr: none.
  void (*handOver)(const Options& options, BackendOptions& open) = nullptr;
};

std::span<const OptionRow> OptionTable();
// The row of the option spelt `word` as a whole (--fps, -root), or nullptr.
const OptionRow* FindOption(const std::string& word);

// The options of a kind of copy, in the order its command line gives them;
// nullptr stands for every Copied::AsThisRun row, in the table's order.
std::span<const char* const> CopyOptionOrder(const CopyOptions& copy);
