// Reads a window's menu from inside the window's own process: a copy of menu_reader.dll
// (beside the inspector) is loaded there by a thread the inspector starts in it, walks the
// menus of that process's windows and leaves the lines in a file beside the copy.
#pragma once

#include <windows.h>

#include <string>

// The "menu" lines of that window; empty when the process could not be read.
std::string MenuLinesOfProcess(HWND window);
