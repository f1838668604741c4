#pragma once
// SIGTERM and SIGINT end the run in order: the handler only raises a flag,
// and the backend turns it into a Quit event on its next poll.
void InstallQuitSignalHandlers();
// True once per signal received since the last call.
bool TakeQuitSignal();
