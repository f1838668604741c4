#pragma once
// The stored form of a password. It is never turned back: a typed password is
// scrambled the same way and the two stored forms are compared.
#include <cstdint>
#include <string>

// Mixed into the first character of the forward pass and the last of the
// backward pass. Never change it: every stored password depends on it.
constexpr uint8_t ScrambleConstant = 0x5A;

// c XOR value when that is an allowed character, otherwise c unchanged.
char MixChar(uint8_t value, char c);

std::string ScrambleForward(std::string s);
std::string ScrambleBackward(std::string s);

// Upper-cases a..z, then the forward pass, and the backward pass too when the
// text is longer than one character. Texts are at most 255 characters.
std::string Scramble(std::string s);
