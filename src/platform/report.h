#pragma once
// The platform layer's one channel to the person running the program: a line
// on stderr for what it cannot do as asked and for what failed.

// A call the layer cannot do as asked, once per kind of request:
// "tempora: CreatePen: widths above 1; drawing 1 pixel wide (not supported)".
void ReportUnsupported(const char* call, const char* what);

// What failed and why, naming the call and the file or value at fault, as
// printf formats it: "tempora: WritePng: cannot write x.png: No such file or directory".
// A null call leaves its name out.
void ReportFailure(const char* call, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A message box that has nowhere to be shown: "caption: text".
void ReportMessage(const char* caption, const char* text);
