// Resource-script statements for the program's registered resources. Each returns complete
// lines; ids and numbers are written in decimal, styles in hexadecimal.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "win32/templates.h"
#include "win32/types.h"

namespace rc {

// LANGUAGE primary, sub for a language identifier such as 0x0409.
std::string LanguageStatement(WORD language);

// The window class and the whole style of a dialog control as the dialog manager creates
// it: WS_CHILD | WS_VISIBLE, the template's own style bits, and the button style of the kind.
struct ControlClass {
    const char* className;
    DWORD style;
};
ControlClass ClassOf(const ControlTemplate& control);

// id DIALOGEX with STYLE, EXSTYLE, CAPTION, MENU, FONT and one CONTROL line per control.
std::string DialogStatement(WORD id, const DialogTemplate& dialog);
// id MENU with POPUP blocks, MENUITEM and MENUITEM SEPARATOR lines.
std::string MenuStatement(WORD id, const std::vector<MenuTemplateItem>& bar);
// STRINGTABLE with one line per string (id, text); empty strings are left out, as the
// compiled table cannot tell them from absent ones.
std::string StringTableStatement(const std::map<UINT, WString>& strings);
// The sixteen strings of one RT_STRING block, by string id (empty ones left out).
std::map<UINT, WString> StringsOfBlock(WORD blockId, const std::vector<BYTE>& block);
// id VERSIONINFO read from a binary version-information block.
std::string VersionStatement(WORD id, const std::vector<BYTE>& block);
// id type "file": a resource whose bytes the compiler takes from a file.
std::string FileStatement(WORD id, WORD type, const std::string& fileName);
// id ICON "file".
std::string IconStatement(WORD id, const std::string& fileName);

}  // namespace rc
