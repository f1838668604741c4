#pragma once
// The values the options take, read as the command line spells them and
// written back the same way for a copy's command line.
#include <cstdint>
#include <string>

#include "platform/kernel/systime.h"

// A whole number from low to high, in decimal digits alone (a minus sign allowed).
bool ParseInt(const std::string& text, int64_t& value, int64_t low, int64_t high);

// WxH (or WXH), each 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height);

// An output's name as compositors give them (DP-1, HDMI-A-1, eDP-1,
// HEADLESS-2): a letter first, so that a number is always a monitor's number.
bool IsOutputName(const std::string& text);

// Exactly YYYY-MM-DDTHH:MM:SS.hh, every field its full count of digits, and a
// date and time that exist, in the years of the classic system's clock.
bool ParseStart(const std::string& text, DateOfDay& date, TimeOfDay& time);
// As ParseStart reads it.
std::string WriteStart(const DateOfDay& date, const TimeOfDay& time);

// A window id as the hosts write it: hex with 0x (0x400008) or decimal (4194305).
bool ParseWindowId(const std::string& text, uint32_t& id);
