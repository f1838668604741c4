#pragma once
// The files a headless run leaves (its picture, its state dump), written whole
// or not at all.
#include <string>

// Writes the bytes to a file beside `path` and renames it over `path` once
// they are all on disk, so that a failure (a missing directory, a full disk)
// leaves no partial file. False with the cause in `error` when it cannot.
bool WriteResultFile(const std::string& path, const std::string& bytes, std::string& error);
