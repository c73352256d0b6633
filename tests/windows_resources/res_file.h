// A reader of compiled resource files (.res, the documented 32-bit format) and of the
// dialog, menu, string and icon resources in them, to check what the resource compiler made.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "crt/wide.h"
#include "win32/types.h"

namespace res {

struct NameOrId {
    WORD number = 0;  // used when name is empty
    WString name;
};

struct Resource {
    NameOrId type;
    NameOrId name;
    WORD language = 0;
    std::vector<BYTE> data;
};

// Every resource of the file in order; throws std::runtime_error for a damaged file.
std::vector<Resource> ReadResFile(const std::vector<BYTE>& file);
// The resource of numeric type and id, or null.
const Resource* Find(const std::vector<Resource>& resources, WORD type, WORD id);

struct Control {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    WString className;  // the predefined classes' ordinals are given by name ("BUTTON")
    WString text;
};

struct Dialog {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD menu = 0;  // ordinal; 0 for none
    WString caption;
    WORD pointSize = 0;
    WString font;
    std::vector<Control> controls;
};
// An extended dialog template (DLGTEMPLATEEX and its items).
Dialog ReadDialogEx(const std::vector<BYTE>& data);

struct MenuItem {
    WString text;
    WORD id = 0;
    bool separator = false;
    std::vector<MenuItem> popup;
};
// A menu template (MENUHEADER, then the item list).
std::vector<MenuItem> ReadMenu(const std::vector<BYTE>& data);

// String n of an RT_STRING block (n % 16 within the block), possibly empty.
WString ReadStringEntry(const std::vector<BYTE>& block, unsigned entry);

struct GroupIconEntry {
    BYTE width = 0, height = 0;
    WORD bitCount = 0;
    DWORD bytes = 0;
    WORD imageId = 0;
};
std::vector<GroupIconEntry> ReadGroupIcon(const std::vector<BYTE>& data);

}  // namespace res
