#pragma once
// How the runtime's ends reach the rest of the program: the shell installs these.
#include <cstdint>
#include <functional>
#include <string>

// Runs once before the process exits through Halt (headless runs write their
// PNG and state dump here) and answers the code to exit with: the one given,
// or another when what it had to do failed.
void SetExitHook(std::function<int(int code)> hook);
// Shows a fatal message (system-modal, no owner) before Halt.
void SetFatalMessageHook(std::function<void(const std::string& text, const std::string& caption)> hook);
// std::bad_alloc becomes run-time error 203.
void InstallOutOfMemoryHandler();
std::string RunErrorText(int code, uintptr_t place);
