// Helpers of the window tests: top-level and child windows, a window procedure that records
// what it is sent, a menu of the tests' own, the frame metrics the expectations are written
// in, and a message loop that runs until a condition holds. One source serves both targets:
// on Windows the windows are real ones of a class of the tests' own and the metrics the
// system's; elsewhere they are made by the layer over a simulated desktop.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "afx/wnd.h"
#include "support/rect_text.h"
#include "win32/api.h"
#ifdef _WIN32
#include <commctrl.h>
#else
#include "layer/window_manager.h"
#include "sim/desktop.h"
#include "win32/templates.h"
#endif

namespace windows_test {

constexpr DWORD kFramedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// The widths of a window's non-client parts.
struct FrameMetrics {
    LONG frame;       // a thick (sizing) frame, each side
    LONG caption;     // the caption bar
    LONG menu;        // a one-line menu bar
    LONG thinBorder;  // WS_BORDER without a caption or thick frame
};

#ifdef _WIN32

// A single-threaded apartment for the thread while it lives.
class ComApartment {
public:
    ComApartment() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (started_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool started_;
};

inline constexpr const WCHAR* kWindowClass = WIDE("PelmarinTestWindow");

// What the window tests need of the process: their window class, the common controls and an
// apartment for COM. Every test that makes windows holds one.
class Session {
public:
    Session() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.lpszClassName = kWindowClass;
        RegisterClassExW(&windowClass);  // fails harmlessly when an earlier session registered it
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_USEREX_CLASSES};
        InitCommonControlsEx(&controls);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    ComApartment apartment_;
};

inline HWND TopLevel(DWORD style, const RECT& rect, HWND owner = nullptr) {
    return CreateWindowExW(0, kWindowClass, WIDE("top"), style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
}

inline HWND Child(HWND parent, const RECT& rect, int id, DWORD style = WS_VISIBLE) {
    return CreateWindowExW(0, kWindowClass, WIDE("child"), style | WS_CHILD, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

// The extended combo box of the common controls, with its edit field.
inline HWND ComboBoxEx(HWND parent, DWORD style, const RECT& rect, int id) {
    return CreateWindowExW(0, WC_COMBOBOXEXW, WIDE(""), style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// The system's metrics. A captioned window's sizing frame carries the border padding too.
inline FrameMetrics Metrics() {
    return {GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER), GetSystemMetrics(SM_CYCAPTION),
            GetSystemMetrics(SM_CYMENU), GetSystemMetrics(SM_CXBORDER)};
}

// A menu of the tests' own: a bar with a submenu (two commands and a separator) and a command.
inline HMENU LoadTestMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 1, WIDE("Open"));
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, 2, WIDE("Close"));
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), WIDE("File"));
    AppendMenuW(bar, MF_STRING, 3, WIDE("Go"));
    return bar;
}

// Dispatches the thread's messages until done() holds; false when it still does not after
// five seconds.
inline bool RunMessageLoop(const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + 5000;
    MSG msg{};
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

#else

using Session = sim::Session;
// The layer's COM needs no initialisation.
struct ComApartment {
    ComApartment() {}  // user-provided: a variable of this type counts as used
};

inline HWND TopLevel(DWORD style, const RECT& rect, HWND owner = nullptr) {
    return platform::CreateWindowObject(platform::WindowClass::Dialog, 0, WIDE("top"), style, rect, owner, 0);
}

inline HWND Child(HWND parent, const RECT& rect, int id, DWORD style = WS_VISIBLE) {
    return platform::CreateWindowObject(platform::WindowClass::Static, 0, WIDE("child"), style | WS_CHILD, rect, parent, id);
}

inline HWND ComboBoxEx(HWND parent, DWORD style, const RECT& rect, int id) {
    return platform::CreateControlWindow(platform::WindowClass::ComboBoxEx, 0, WIDE(""), style, rect, parent, id);
}

// The simulated desktop's metrics.
inline FrameMetrics Metrics() { return {sim::kThickFrame, sim::kCaptionHeight, sim::kMenuHeight, sim::kThinBorder}; }

constexpr WORD kTestMenu = 9140;
inline HMENU LoadTestMenu() {
    static const bool registered = [] {
        RegisterMenuTemplate(kTestMenu, {{WIDE("File"), 0, false, {{WIDE("Open"), 1, false, {}}, {WIDE(""), 0, true, {}}, {WIDE("Close"), 2, false, {}}}},
                                         {WIDE("Go"), 3, false, {}}});
        return true;
    }();
    (void)registered;
    return LoadMenuW(nullptr, MAKEINTRESOURCEW(kTestMenu));
}

inline bool RunMessageLoop(const std::function<bool()>& done) { return platform::RunMessageLoop(done); }

#endif

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Attached to a window, keeps every message its procedure receives.
class RecordingWindow : public CWnd {
public:
    explicit RecordingWindow(HWND window, std::vector<std::pair<std::string, UINT>>* log = nullptr,
                             std::string name = {})
        : log_(log), name_(std::move(name)) {
        Attach(window);
    }
    ~RecordingWindow() override {
        if (m_hWnd) ::DestroyWindow(m_hWnd);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        received.push_back({message, wParam, lParam});
        if (log_) log_->emplace_back(name_, message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Received> Sizes() const {
        std::vector<Received> sizes;
        for (const auto& r : received)
            if (r.message == WM_SIZE) sizes.push_back(r);
        return sizes;
    }
    std::vector<Received> received;

private:
    std::vector<std::pair<std::string, UINT>>* log_;
    std::string name_;
};

using testing_support::Describe;

// The item's text read with a buffer of capacity characters; nullopt when the call fails.
inline std::optional<WString> ComboBoxItemText(HWND box, LONG_PTR index, int capacity = 64) {
    std::vector<WCHAR> buffer(static_cast<std::size_t>(capacity) + 1, WIDE('#'));
    COMBOBOXEXITEMW item;
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = buffer.data();
    item.cchTextMax = capacity;
    if (!SendMessageW(box, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return std::nullopt;
    EXPECT_EQ(buffer[static_cast<std::size_t>(capacity)], WIDE('#')) << "nothing written beyond cchTextMax";
    return WString(buffer.data());
}

}  // namespace windows_test
