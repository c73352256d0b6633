// The Windows API calls the system makes, declared from their documented behaviour.
// Paths are Windows-style ("Z:\\home\\u\\.config"); the layer maps them to the host
// file system (drive Z: is the host root).
#pragma once

#include "win32/types.h"
#include "win32/constants.h"

// ---- Errors -------------------------------------------------------------------------
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);

// ---- Files, folders and modules -----------------------------------------------------
BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
// Writes the full path of the module (null: the executable) and returns its length,
// or 0 on failure; a path longer than size is cut and ERROR_INSUFFICIENT_BUFFER set.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
HMODULE WINAPI GetModuleHandleW(LPCWSTR name);
HMODULE WINAPI LoadLibraryW(LPCWSTR path);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);

// ---- Shell folders and shell execution ----------------------------------------------
HRESULT WINAPI SHGetFolderPathW(HWND owner, int folder, void* token, DWORD flags, LPWSTR path);
// Returns a value greater than 32 on success.
HINSTANCE WINAPI ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, int show);

// ---- Registry -----------------------------------------------------------------------
// Predefined keys (HKEY_CLASSES_ROOT and the others) are declared in win32/constants.h.
LONG WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className,
                     DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security,
                     PHKEY result, DWORD* disposition);
LONG WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName);
LONG WINAPI RegCloseKey(HKEY key);

// ---- Resources and version information ----------------------------------------------
HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
void* WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
BOOL WINAPI VerQueryValueW(const void* block, LPCWSTR subBlock, void** buffer, UINT* length);
LANGID WINAPI GetUserDefaultLangID();
int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name);

// ---- Date and time ------------------------------------------------------------------
struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
// Null time: the current local time. Returns the characters written, terminator included.
int WINAPI GetDateFormatEx(LPCWSTR locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format,
                    LPWSTR buffer, int size, LPCWSTR calendar);
int WINAPI GetTimeFormatEx(LPCWSTR locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format,
                    LPWSTR buffer, int size);
void WINAPI GetLocalTime(SYSTEMTIME* time);

// ---- Critical sections --------------------------------------------------------------
struct CRITICAL_SECTION {
    void* impl = nullptr;
};
void WINAPI InitializeCriticalSection(CRITICAL_SECTION* section);
void WINAPI EnterCriticalSection(CRITICAL_SECTION* section);
void WINAPI LeaveCriticalSection(CRITICAL_SECTION* section);
void WINAPI DeleteCriticalSection(CRITICAL_SECTION* section);

// ---- Windows and messages -----------------------------------------------------------
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
LONG WINAPI GetWindowLongW(HWND window, int index);
LONG WINAPI SetWindowLongW(HWND window, int index, LONG value);
BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text);
int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int max);
int WINAPI GetWindowTextLengthW(HWND window);
HWND WINAPI GetWindow(HWND window, UINT relation);
HWND WINAPI GetParent(HWND window);
HWND WINAPI GetDlgItem(HWND dialog, int id);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus();
HWND WINAPI GetActiveWindow();
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);
HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags);
BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);

// ---- Menus --------------------------------------------------------------------------
HMENU WINAPI GetMenu(HWND window);
BOOL WINAPI SetMenu(HWND window, HMENU menu);
// Returns the item's previous check state (MF_CHECKED or MF_UNCHECKED), or -1.
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
int WINAPI GetMenuItemCount(HMENU menu);
UINT WINAPI GetMenuItemID(HMENU menu, int position);
HMENU WINAPI GetSubMenu(HMENU menu, int position);
int WINAPI GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int max, UINT flags);
HMENU WINAPI LoadMenuW(HINSTANCE instance, LPCWSTR name);
BOOL WINAPI DestroyMenu(HMENU menu);

// ---- Message boxes ------------------------------------------------------------------
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// ---- Keyboard -----------------------------------------------------------------------
void WINAPI keybd_event(BYTE key, BYTE scan, DWORD flags, std::uintptr_t extraInfo);
short WINAPI GetAsyncKeyState(int key);

// ---- Cursor -------------------------------------------------------------------------
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);

// ---- Common controls ----------------------------------------------------------------
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// ---- Global memory: blocks a call hands to its caller (GMEM_FIXED: the handle is the address).
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_ZEROINIT = 0x0040;
HGLOBAL WINAPI GlobalAlloc(UINT flags, std::size_t bytes);
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);  // null on success

// ---- Code pages: only UTF-8 (CP_UTF8) is known. Unpaired surrogates become U+FFFD.
constexpr UINT CP_UTF8 = 65001;
// Converts wideLength characters (-1: up to and with the terminator) into out; with
// outSize 0, returns the size needed. 0 with GetLastError on failure.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, char* out, int outSize,
                        const char* defaultChar, BOOL* usedDefault);
