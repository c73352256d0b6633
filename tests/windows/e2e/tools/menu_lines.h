// A window's menu bar as "menu" lines of the inspector's output: every item, submenus
// walked depth first, with its path of positions, command id, text and state.
#pragma once

#include <windows.h>

#include <string>

// Empty when the menu cannot be read from this process.
std::string MenuLines(HWND window, HMENU menu);
