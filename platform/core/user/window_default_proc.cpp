// Default processing of messages, including the built-in control classes.
#include <algorithm>

#include "user/button_default_proc.h"
#include "layer/window_manager.h"

namespace platform {
namespace {

void Notify(HWND window, unsigned changes) {
    if (HasBackend()) CurrentBackend().WindowChanged(window, changes);
}

// Copies at most max minus 1 characters and always adds a terminator: "Hello" with max 4 gives
// "Hel" and returns 3; a null buffer or max 0 writes nothing.
LRESULT CopyText(const WString& text, WPARAM max, LPARAM buffer) {
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    if (!out || max == 0) return 0;
    std::size_t n = std::min<std::size_t>(text.size(), max - 1);
    std::copy_n(text.data(), n, out);
    out[n] = WIDE('\0');
    return static_cast<LRESULT>(n);
}

LRESULT ComboBoxProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    auto& items = w.items;
    switch (message) {
    case CB_GETCOUNT:
        return static_cast<LRESULT>(items.size());
    case CBEM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(w.edit);
    case CBEM_GETITEMW: {
        auto* item = reinterpret_cast<COMBOBOXEXITEMW*>(lParam);
        if (!item) return FALSE;
        const WString* text = nullptr;
        // Index -1 reads the edit field's text, others the item list; an out-of-range index gives
        // FALSE.
        if (item->iItem == -1 && w.edit) text = &w.edit->text;
        else if (item->iItem >= 0 && static_cast<std::size_t>(item->iItem) < items.size()) text = &items[item->iItem];
        if (!text) return FALSE;
        // A negative cchTextMax becomes 0, so nothing is copied.
        if (item->mask & CBEIF_TEXT) CopyText(*text, static_cast<WPARAM>(std::max(item->cchTextMax, 0)),
                                              reinterpret_cast<LPARAM>(item->pszText));
        return TRUE;
    }
    case CBEM_DELETEITEM: {
        // An index past the end returns -1; otherwise the result is the number of items left.
        if (wParam >= items.size()) return -1;  // CB_ERR
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(wParam));
        Notify(&w, kChangeItems);
        return static_cast<LRESULT>(items.size());
    }
    case CBEM_INSERTITEMW: {
        auto* item = reinterpret_cast<const COMBOBOXEXITEMW*>(lParam);
        if (!item) return -1;
        WString text = (item->mask & CBEIF_TEXT) && item->pszText ? WString(item->pszText) : WIDE("");
        // A negative or past-end index appends; the result is the index actually used.
        std::size_t at = item->iItem < 0 || static_cast<std::size_t>(item->iItem) > items.size()
                             ? items.size()
                             : static_cast<std::size_t>(item->iItem);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
        Notify(&w, kChangeItems);
        return static_cast<LRESULT>(at);
    }
    default:
        *handled = false;
        return 0;
    }
}

}  // namespace

LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = Live(window);
    if (!w) return 0;
    // Class procedures run first; what they leave unhandled falls through to the generic messages
    // below.
    if (w->cls == WindowClass::ComboBoxEx) {
        bool handled = false;
        LRESULT result = ComboBoxProc(*w, message, wParam, lParam, &handled);
        if (handled) return result;
    }
    if (w->cls == WindowClass::Button) {
        bool handled = false;
        LRESULT result = ButtonProc(window, message, wParam, lParam, &handled);
        if (handled) return result;
    }
    switch (message) {
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<const WCHAR*>(lParam);
        // Null text clears the window's text.
        w->text = text ? WString(text) : WString();
        Notify(window, kChangeText);
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETICON: {
        // ICON_BIG selects the big slot; any other wParam selects the small one.
        HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        Notify(window, kChangeIcon);
        // The result is the icon that was replaced.
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    case WM_CLOSE:
        // The dialog manager turns a close into the Cancel command; other windows go away.
        if (w->cls == WindowClass::Dialog) SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        else DestroyWindow(window);
        return 0;
    default:
        // Unhandled messages give 0.
        return 0;
    }
}

}  // namespace platform
