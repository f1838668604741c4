#pragma once
// The basic types and handles shared by the platform layer, with their Windows names.
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using COLORREF = uint32_t;
using WPARAM = uint16_t;
// Wide enough for a pointer: WM_GETTEXT and WM_SETTEXT carry a char* in lParam.
using LPARAM = intptr_t;
using LRESULT = int32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct GdiObject;
struct DeviceContext;
struct Window;

using HGDIOBJ = GdiObject*;
using HPEN = GdiObject*;
using HBRUSH = GdiObject*;
using HFONT = GdiObject*;
using HPALETTE = GdiObject*;
using HDC = DeviceContext*;
using HWND = Window*;

struct POINT {
  int16_t x = 0;
  int16_t y = 0;
};

struct RECT {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};

constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>(v >> 16); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
