// What the inspector reads and does to the windows of another process, found by the name
// of its executable file (case-insensitive, without folder).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The ids of the running processes of that executable.
std::vector<DWORD> ProcessesNamed(const std::wstring& exeName);

// The visible and hidden top-level windows of those processes, in z-order.
std::vector<HWND> TopLevelWindows(const std::vector<DWORD>& processes);

// Prints one "process" line per process, then per top-level window a "window" line, its
// menu bar's items (recursively, "menu" lines) and its descendants ("child" lines).
void PrintWindows(const std::wstring& exeName);

// Clicks the button of that id in the process's visible dialog window of that caption.
// False when no such dialog or button exists.
bool ClickDialogButton(const std::wstring& exeName, const std::wstring& caption, int buttonId);

// Sends the process's visible top-level window of that caption a command, as a menu item
// does (WM_COMMAND, no control).
bool SendCommand(const std::wstring& exeName, const std::wstring& caption, int commandId);

// Asks the process's top-level window of that caption to close (WM_CLOSE).
bool CloseWindowCaptioned(const std::wstring& exeName, const std::wstring& caption);

// Types text into the edit field of the process's combo box of that control id, as the user
// would: focus on the field, its text replaced, then Enter.
bool TypeIntoComboBox(const std::wstring& exeName, int controlId, const std::wstring& text);
