/*
 * Passes the command line to TemporaMain unchanged and returns its result as the exit code.
 */
#include "shell/entry.h"

int main(int argc, char** argv) { return TemporaMain(argc, argv); }
