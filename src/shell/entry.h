#pragma once
// The program from its start to its exit code.
int TemporaMain(int argc, char** argv);
