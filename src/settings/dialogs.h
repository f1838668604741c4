#pragma once
// The configuration and password dialogs.
#include <string>

// The scrambled form of the password typed last in a password dialog, or empty.
extern std::string EnteredPassword;
