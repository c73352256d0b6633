#include "menu_lines.h"

#include <vector>

#include "inspector_text.h"

namespace {

void AppendMenu(HWND window, HMENU menu, const std::vector<long long>& path, std::string& out) {
    const int count = GetMenuItemCount(menu);
    for (int index = 0; index < count; ++index) {
        wchar_t text[512] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 511;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &item)) continue;
        std::vector<long long> itemPath = path;
        itemPath.push_back(index);
        out += JsonLine("menu")
                   .Handle("window", window)
                   .Numbers("path", itemPath)
                   .Number("id", item.hSubMenu ? -1 : static_cast<long long>(item.wID))
                   .Text("text", std::wstring(text, item.cch))
                   .Flag("separator", (item.fType & MFT_SEPARATOR) != 0)
                   .Flag("checked", (item.fState & MFS_CHECKED) != 0)
                   .Flag("popup", item.hSubMenu != nullptr)
                   .Finish();
        if (item.hSubMenu) AppendMenu(window, item.hSubMenu, itemPath, out);
    }
}

}  // namespace

std::string MenuLines(HWND window, HMENU menu) {
    std::string out;
    AppendMenu(window, menu, {}, out);
    return out;
}
