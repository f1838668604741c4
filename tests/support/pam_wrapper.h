#pragma once
// What a program run under pam_wrapper (LD_PRELOAD) needs in its environment
// besides the wrapper's own variables, so that a sanitizer build runs it too.
#include <cstdlib>
#include <string>
#include <vector>

// Debian's libpam-wrapper: the preloaded library and its test modules.
inline constexpr const char* PamWrapperLibrary = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so";
inline constexpr const char* PamWrapperModules = "/usr/lib/x86_64-linux-gnu/pam_wrapper/";

// The sanitizer's runtime would insist on coming first in the preload list,
// and refuses the deep binding the wrapper loads libpam with: this version of
// pam_wrapper reads uid_wrapper's name for turning that off.
inline const std::vector<std::string> SanitizerFriendly = {
    "UID_WRAPPER_DISABLE_DEEPBIND=1", "PAM_WRAPPER_DISABLE_DEEPBIND=1",
    std::string("ASAN_OPTIONS=") + (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") + std::string(":") : "") +
        "verify_asan_link_order=0"};
