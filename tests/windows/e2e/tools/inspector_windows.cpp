#include "inspector_windows.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>

#include "inspector_text.h"
#include "menu_lines.h"
#include "remote_menus.h"

namespace {

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::vector<long long> RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The client area in screen coordinates, comparable with the children's window rectangles.
std::vector<long long> ClientRectOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    MapWindowPoints(window, nullptr, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

struct ChildWalk {
    HWND top;
};

BOOL CALLBACK PrintChild(HWND child, LPARAM context) {
    const auto* walk = reinterpret_cast<const ChildWalk*>(context);
    JsonLine("child")
        .Handle("window", walk->top)
        .Handle("parent", GetAncestor(child, GA_PARENT))
        .Handle("hwnd", child)
        .Text("class", ClassName(child))
        .Number("id", GetDlgCtrlID(child))
        .Text("text", WindowText(child))
        .Number("style", static_cast<long long>(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE))))
        .Number("exstyle", static_cast<long long>(static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE))))
        .Flag("visible", IsWindowVisible(child) != FALSE)
        .Numbers("rect", RectOf(child))
        .Print();
    return TRUE;
}

struct TopLevelSearch {
    const std::vector<DWORD>* processes;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<TopLevelSearch*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    for (DWORD wanted : *search->processes) {
        if (wanted == process) search->found.push_back(window);
    }
    return TRUE;
}

HWND FindTopLevel(const std::wstring& exeName, const std::wstring& caption, bool dialogOnly) {
    for (HWND window : TopLevelWindows(ProcessesNamed(exeName))) {
        if (!IsWindowVisible(window)) continue;
        if (dialogOnly && ClassName(window) != L"#32770") continue;
        if (WindowText(window) == caption) return window;
    }
    return nullptr;
}

struct ControlSearch {
    int id;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK FindControl(HWND child, LPARAM context) {
    auto* search = reinterpret_cast<ControlSearch*>(context);
    if (GetDlgCtrlID(child) == search->id && ClassName(child) == search->className) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::vector<DWORD> ProcessesNamed(const std::wstring& exeName) {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (SameName(entry.szExeFile, exeName)) ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

std::vector<HWND> TopLevelWindows(const std::vector<DWORD>& processes) {
    TopLevelSearch search{&processes, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void PrintWindows(const std::wstring& exeName) {
    const std::vector<DWORD> processes = ProcessesNamed(exeName);
    for (DWORD process : processes) JsonLine("process").Number("pid", process).Print();
    for (HWND window : TopLevelWindows(processes)) {
        HMENU menu = GetMenu(window);
        JsonLine("window")
            .Handle("hwnd", window)
            .Handle("owner", GetWindow(window, GW_OWNER))
            .Text("class", ClassName(window))
            .Text("caption", WindowText(window))
            .Number("style", static_cast<long long>(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE))))
            .Number("exstyle", static_cast<long long>(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE))))
            .Flag("visible", IsWindowVisible(window) != FALSE)
            .Flag("menu", menu != nullptr)
            .Numbers("rect", RectOf(window))
            .Numbers("client", ClientRectOf(window))
            .Print();
        if (menu) {
            // Menus belong to their process under Wine, where another process cannot walk
            // them: there the walk runs inside the program's process, once the window is
            // shown (while a window is being built its menu may be changing under the walk).
            std::string lines = GetMenuItemCount(menu) >= 0 ? MenuLines(window, menu)
                                : IsWindowVisible(window) ? MenuLinesOfProcess(window)
                                                          : std::string();
            std::fputs(lines.c_str(), stdout);
            std::fflush(stdout);
        }
        ChildWalk walk{window};
        EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(&walk));
    }
}

bool ClickDialogButton(const std::wstring& exeName, const std::wstring& caption, int buttonId) {
    HWND dialog = FindTopLevel(exeName, caption, true);
    if (!dialog) return false;
    HWND button = GetDlgItem(dialog, buttonId);
    if (!button) return false;
    // What a click on the button sends its dialog.
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
}

bool SendCommand(const std::wstring& exeName, const std::wstring& caption, int commandId) {
    HWND window = FindTopLevel(exeName, caption, false);
    return window && PostMessageW(window, WM_COMMAND, MAKEWPARAM(commandId, 0), 0) != 0;
}

bool CloseWindowCaptioned(const std::wstring& exeName, const std::wstring& caption) {
    HWND window = FindTopLevel(exeName, caption, false);
    return window && PostMessageW(window, WM_CLOSE, 0, 0) != 0;
}

bool TypeIntoComboBox(const std::wstring& exeName, int controlId, const std::wstring& text) {
    for (HWND top : TopLevelWindows(ProcessesNamed(exeName))) {
        ControlSearch search{controlId, WC_COMBOBOXEXW, nullptr};
        EnumChildWindows(top, FindControl, reinterpret_cast<LPARAM>(&search));
        if (!search.found) continue;
        DWORD_PTR edit = 0;
        if (!SendMessageTimeoutW(search.found, CBEM_GETEDITCONTROL, 0, 0, SMTO_ABORTIFHUNG, 1000, &edit) || !edit) {
            return false;
        }
        HWND field = reinterpret_cast<HWND>(edit);
        // The program checks that Enter comes while its field has the focus: share the
        // target's input state for as long as it takes to give the field the focus.
        const DWORD target = GetWindowThreadProcessId(field, nullptr);
        const DWORD self = GetCurrentThreadId();
        AttachThreadInput(self, target, TRUE);
        SetForegroundWindow(top);
        SetFocus(field);
        AttachThreadInput(self, target, FALSE);
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 1000,
                                 &ignored)) {
            return false;
        }
        // Enter arrives as keyboard input does: posted, through the program's message loop.
        const LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16);
        PostMessageW(field, WM_KEYDOWN, VK_RETURN, down);
        PostMessageW(field, WM_KEYUP, VK_RETURN, down | (static_cast<LPARAM>(3) << 30));
        return true;
    }
    return false;
}
