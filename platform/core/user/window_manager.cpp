// Window objects, message dispatch and the message loop.
#include "layer/window_manager.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include "afx/wnd.h"

namespace platform {
namespace {

// Owns every window object, keyed by its handle, which is the object's address; posted is the
// first-in, first-out queue that PostMessageW fills and RunMessageLoop drains.
struct WindowTable {
    std::unordered_map<WindowObject*, std::unique_ptr<WindowObject>> windows;
    std::deque<MSG> posted;
};

WindowTable& Table() {
    static WindowTable table;
    return table;
}

}  // namespace

WindowObject* Live(HWND window) {
    if (!window) return nullptr;
    auto& windows = Table().windows;
    auto it = windows.find(window);
    // An object stays in the table while DestroyWindow runs, but once marked destroyed Live treats
    // it as gone.
    return it == windows.end() || it->second->destroyed ? nullptr : it->second.get();
}

HWND CreateWindowObject(WindowClass cls, DWORD exStyle, const WString& text, DWORD style,
                        const RECT& rect, HWND parentOrOwner, int id) {
    auto object = std::make_unique<WindowObject>();
    object->cls = cls;
    object->exStyle = exStyle;
    object->text = text;
    object->style = style;
    object->rect = rect;
    object->id = id;
    WindowObject* relative = Live(parentOrOwner);
    // A child with no live parent fails and nothing is created.
    if (style & WS_CHILD) {
        if (!relative) {
            SetLastError(ERROR_INVALID_PARAMETER);  // a child needs a parent
            return nullptr;
        }
        object->parent = relative;
        relative->children.push_back(object.get());
    } else {
        // The owner of a top-level window is always a top-level window.
        while (relative && relative->parent) relative = relative->parent;
        object->owner = relative;
    }
    HWND handle = object.get();
    // Registered before the backend hears of it, so the backend can already resolve the handle
    // with Live.
    Table().windows.emplace(handle, std::move(object));
    if (HasBackend()) CurrentBackend().WindowCreated(handle);
    return handle;
}

HWND CreateControlWindow(WindowClass cls, DWORD exStyle, const WString& text, DWORD style,
                         const RECT& rect, HWND parent, int id) {
    // Every control is a child window.
    style |= WS_CHILD;
    if (cls != WindowClass::ComboBoxEx) return CreateWindowObject(cls, exStyle, text, style, rect, parent, id);
    // The edit field exists before the combo box is shown, so the backend sees both.
    HWND box = CreateWindowObject(cls, exStyle, text, style & ~WS_VISIBLE, rect, parent, id);
    if (!box) return nullptr;
    // The edit field covers the box's whole client area, starting at its origin.
    RECT editRect{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    box->edit = CreateWindowObject(WindowClass::Edit, 0, WIDE(""), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, editRect, box, 1001);
    // Shown only after the edit field exists, if the caller asked for visibility.
    if (style & WS_VISIBLE) ShowWindow(box, SW_SHOW);
    return box;
}

LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = Live(window);
    if (!w) return 0;
    // A framework object takes the message when present; otherwise the default procedure does.
    if (w->wnd) return w->wnd->WindowProc(message, wParam, lParam);
    return DefaultWindowProc(window, message, wParam, lParam);
}

RECT FrameInsetsOf(const WindowObject& window) {
    // Children have no frame, and without a backend neither does any window.
    if (window.parent || !HasBackend()) return RECT{};
    return CurrentBackend().FrameInsets(window.style, window.exStyle, window.menu != nullptr);
}

RECT ClientRectOf(const WindowObject& window) {
    RECT insets = FrameInsetsOf(window);
    LONG width = window.rect.right - window.rect.left - insets.left - insets.right;
    LONG height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    // Clamped so that insets larger than the window give zero, not a negative size.
    return RECT{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
}

bool RunMessageLoop(const std::function<bool()>& done) {
    auto& posted = Table().posted;
    // Posted messages always run before backend events; the loop returns true once done holds and
    // false when backend events can't run.
    while (!done()) {
        if (!posted.empty()) {
            MSG msg = posted.front();
            posted.pop_front();
            // Messages for windows destroyed since posting are dropped; messages with a null
            // window are taken off the queue but never dispatched.
            if (msg.hwnd && !Live(msg.hwnd)) continue;
            CWinApp* app = AfxGetApp();
            HWND stop = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
            // Pre-translation walks up to the main window; a message it claims is not dispatched.
            if (msg.hwnd && CWnd::WalkPreTranslateTree(stop, &msg)) continue;
            if (msg.hwnd) Dispatch(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            continue;
        }
        // With the queue empty, control passes to the backend's event processing.
        if (!HasBackend() || !CurrentBackend().RunEvents(true)) return false;
    }
    return true;
}


}  // namespace platform

using platform::Live;

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted and queued.
    if (window && !Live(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    platform::Table().posted.push_back(MSG{window, message, wParam, lParam, 0, {}});
    // Wakes the backend so a loop waiting for events sees the queue.
    if (platform::HasBackend()) platform::CurrentBackend().Wake();
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs at once through Dispatch, bypassing the queue.
    return platform::Dispatch(window, message, wParam, lParam);
}

BOOL IsWindow(HWND window) { return Live(window) ? TRUE : FALSE; }

BOOL DestroyWindow(HWND window) {
    WindowObject* w = Live(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto& table = platform::Table();
    // Owned windows and children go first, as on the platform.
    std::vector<HWND> owned;
    // Collected first because the recursive destruction erases entries from the table being
    // iterated.
    for (auto& [handle, object] : table.windows)
        if (!object->destroyed && object->owner == w) owned.push_back(handle);
    for (HWND h : owned) DestroyWindow(h);
    // The window hears WM_DESTROY before its children go.
    platform::Dispatch(window, WM_DESTROY, 0, 0);
    // A WM_DESTROY handler may already have destroyed the window; that still counts as success.
    if (!(w = Live(window))) return TRUE;
    // Copied because each child removes itself from this list as it goes.
    std::vector<HWND> children = w->children;
    for (HWND h : children) DestroyWindow(h);

    if (GetFocus() == window) SetFocus(nullptr);
    if (platform::HasBackend()) platform::CurrentBackend().WindowDestroyed(window);
    // A top-level window's menu goes with it, as on the platform; a menu the program took
    // off the window beforehand is the program's to destroy.
    if (!w->parent && w->menu) DestroyMenu(std::exchange(w->menu, nullptr));
    // From here on Live returns null for this handle, before the framework is told.
    w->destroyed = true;
    if (w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    CWnd* framework = w->wnd;
    w->wnd = nullptr;
    if (framework) {
        // The framework object is detached from the handle before PostNcDestroy runs.
        framework->m_hWnd = nullptr;
        framework->PostNcDestroy();
    }
    // The object itself is freed last, after every step that read it.
    table.windows.erase(window);
    return TRUE;
}
