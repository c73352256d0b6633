// Basic types and constants of the Windows API, as the system's code uses them.
// Declared from the documented API; the values are the documented ones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crt/wide.h"

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::int32_t;
using LONGLONG = std::int64_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LANGID = WORD;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;

// Calling conventions. On 32-bit Windows the API and COM methods use stdcall; elsewhere there
// is one convention, and these name nothing.
#define WINAPI
#define CALLBACK
#define STDMETHODCALLTYPE

// BOOL is a 32-bit int, not bool, so results are tested against FALSE (as Alive in the desktop
// does) rather than compared with TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
// MAX_PATH is a std::size_t, so it can size arrays and be compared with container sizes without a
// cast.
constexpr std::size_t MAX_PATH = 260;

// Opaque handles. Each points at an object of the layer; the system only passes them around.
struct WindowObject;
struct MenuObject;
struct ModuleObject;
// IconObject gets its definition in resource_registry.h. The other objects stay incomplete here,
// so code can pass these handles around but cannot dereference them, and one handle kind never
// converts to another.
struct IconObject;
struct RegistryKeyObject;
struct ResourceObject;
struct MonitorObject;
struct CursorObject;
using HWND = WindowObject*;
using HMENU = MenuObject*;
using HMODULE = ModuleObject*;
using HINSTANCE = ModuleObject*;
using HICON = IconObject*;
using HKEY = RegistryKeyObject*;
using HRSRC = ResourceObject*;
using HGLOBAL = void*;
using HMONITOR = MonitorObject*;
using HCURSOR = CursorObject*;
using FARPROC = void (*)();
using PHKEY = HKEY*;
using REGSAM = DWORD;

// Every member starts at zero. The defaulted equality holds only when all four edges match.
struct RECT {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};
using LPRECT = RECT*;
struct POINT {
    LONG x = 0, y = 0;
};
struct SIZE {
    LONG cx = 0, cy = 0;
};

// A default MSG is all zeros with a null window, so a field left unset reads as 0 rather than
// garbage.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
};

// cbSize starts at the struct's own size, so a default-constructed MONITORINFO needs no size
// assignment before use.
struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor{};
    RECT rcWork{};
    DWORD dwFlags = 0;
};

// SECURITY_ATTRIBUTES is declared but not defined, so code can pass an LPSECURITY_ATTRIBUTES (such
// as nullptr) but cannot build one.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// These take std::uintptr_t, so a negative LPARAM converts modulo 2^N first; -1 gives LOWORD
// 0xFFFF and HIWORD 0xFFFF. Bits above 31 are dropped. For example, 0x00050003 yields LOWORD 3 and
// HIWORD 5.
inline constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline constexpr BYTE LOBYTE(std::uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
inline constexpr BYTE HIBYTE(std::uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// MAKEWPARAM is the inverse of LOWORD and HIWORD: MAKEWPARAM(3, 5) is 0x00050003.
inline constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16); }
// The id is carried in the pointer value itself, not in any memory, so the result must never be
// dereferenced. IS_INTRESOURCE is true when the value fits in 16 bits: true for
// MAKEINTRESOURCEW(14), and also true for nullptr.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCWSTR p) { return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0; }

// Errors (GetLastError)
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

// HRESULTs
constexpr HRESULT S_OK = 0;
// S_FALSE is a success that is not S_OK, so a check written as hr == S_OK treats it as failure
// while SUCCEEDED accepts it.
constexpr HRESULT S_FALSE = 1;
// Each value above 0x7FFFFFFF converts to a negative HRESULT, by modular conversion as C++20
// defines it; the defaulted operator== already needs C++20. So FAILED is true for every error
// constant below.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202);
constexpr HRESULT OLECMDERR_E_UNKNOWNGROUP = static_cast<HRESULT>(0x80040104);
constexpr HRESULT OLECMDERR_E_NOTSUPPORTED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);
// Only the sign is tested: S_OK and S_FALSE succeed, and every negative value fails.
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }
