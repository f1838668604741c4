#pragma once
// SIGTERM and SIGINT end the run in order: the handler only raises a flag
// (and writes a byte to a pipe a wait can watch), and the backend turns it
// into a Quit event on its next poll.
// With hangUp, SIGHUP ends the run the same way.
void InstallQuitSignalHandlers(bool hangUp = false);
// True once per signal received since the last call.
bool TakeQuitSignal();
// Readable once a signal has come, until TakeQuitSignal: for poll(); -1 before
// the handlers are installed.
int QuitSignalFd();
