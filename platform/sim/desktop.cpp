// The simulated desktop.
#include "sim/desktop.h"

#include <algorithm>
#include <cstdio>

namespace sim {
namespace {
// current holds the desktop installed most recently. The destructor clears it only while it still
// points at that desktop, so destroying an older desktop leaves a newer one reachable.
Desktop* current = nullptr;

// windows_ can still hold a window that IsWindow no longer knows, so the lists built from it are
// filtered through Alive.
bool Alive(HWND window) { return IsWindow(window) != FALSE; }
}  // namespace

Desktop& Desktop::Install() {
    // Ownership passes to platform::InstallBackend through the unique_ptr; current and the
    // returned reference do not own the desktop.
    auto* desktop = new Desktop;
    platform::InstallBackend(std::unique_ptr<platform::Backend>(desktop));
    current = desktop;
    return *desktop;
}

Desktop::~Desktop() {
    if (current == this) current = nullptr;
}

// Current aborts instead of returning null, so callers use the reference without checking it.
Desktop& Desktop::Current() {
    if (!current) {
        std::fputs("sim: no simulated desktop\n", stderr);
        std::abort();
    }
    return *current;
}

// Steps run one per waiting RunEvents call, and only once no task is queued. Message box answers
// are used in the order they were added.
void Desktop::Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
void Desktop::AnswerMessageBox(int answer) { answers_.push_back(answer); }

// The key state is recorded before delivery, so a handler's IsKeyDown call sees it. Without a
// focused window, the key goes to the last living top-level window in creation order, and with no
// such window it is dropped (false).
bool Desktop::DeliverKey(int virtualKey, bool up) {
    keysDown_[virtualKey] = !up;
    HWND target = GetFocus();
    if (!target) {
        auto tops = TopLevelWindows();
        if (tops.empty()) return false;
        target = tops.back();
    }
    // A held Alt key (VK_MENU) turns a key-down into WM_SYSKEYDOWN; HoldKey(VK_MENU, true)
    // followed by PressKey('F') sends WM_SYSKEYDOWN and then WM_KEYUP.
    UINT message = up ? WM_KEYUP : (IsKeyDown(VK_MENU) ? WM_SYSKEYDOWN : WM_KEYDOWN);
    if (platform::input::Key(target, message, virtualKey, false)) return true;
    // A key-down that the layer did not take is logged on the target's engine, if the target is a
    // browser window.
    if (!up)
        if (Engine* engine = EngineOf(target)) engine->keysReceived.push_back(virtualKey);
    return false;
}

// Only the key-down's result is returned.
bool Desktop::PressKey(int virtualKey) {
    bool taken = DeliverKey(virtualKey, false);
    DeliverKey(virtualKey, true);
    return taken;
}

// HoldKey changes the key state alone and sends no message.
void Desktop::HoldKey(int virtualKey, bool down) { keysDown_[virtualKey] = down; }

void Desktop::Type(HWND edit, const WString& text) { platform::input::TextChanged(edit, text); }

void Desktop::ChooseMenu(HWND window, UINT id) { platform::input::MenuCommand(window, id); }
void Desktop::ClickClose(HWND window) { platform::input::CloseRequested(window); }
void Desktop::MoveByUser(HWND window, const RECT& rect) { platform::input::Moved(window, rect); }

// The loop re-checks after each task, so tasks queued by a running task also run before it
// returns. Steps are left alone.
void Desktop::RunPending() {
    while (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
    }
}

// Adding the same url again replaces the earlier page.
void Desktop::AddPage(const WString& url, Page page) { pages_[url] = std::move(page); }

const Page* Desktop::FindPage(const WString& url) const {
    auto it = pages_.find(url);
    return it == pages_.end() ? nullptr : &it->second;
}

// Child windows (WS_CHILD) are excluded, and creation order is kept.
std::vector<HWND> Desktop::TopLevelWindows() const {
    std::vector<HWND> result;
    for (HWND w : windows_)
        if (Alive(w) && !(w->style & WS_CHILD)) result.push_back(w);
    return result;
}

// EngineOf returns null for a window that no engine draws in.
Engine* Desktop::EngineOf(HWND browserWindow) const {
    for (Engine* e : engines_)
        if (e->window == browserWindow) return e;
    return nullptr;
}

std::vector<Engine*> Desktop::Engines() const { return engines_; }

void Desktop::WindowCreated(HWND window) { windows_.push_back(window); }
void Desktop::WindowDestroyed(HWND window) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}
// These are no-ops: the simulation keeps no state for these notifications.
void Desktop::WindowChanged(HWND, unsigned) {}
void Desktop::MenuChanged(HMENU) {}
void Desktop::FocusWindow(HWND) {}

// Every window reports the same monitor.
RECT Desktop::MonitorRect(HWND) { return monitor; }

// A thick frame outranks a thin border, and the caption needs every bit of WS_CAPTION.
// WS_THICKFRAME|WS_CAPTION with a menu gives {kThickFrame, kThickFrame+kCaptionHeight+kMenuHeight,
// kThickFrame, kThickFrame}.
RECT Desktop::FrameInsets(DWORD style, DWORD, bool hasMenu) {
    LONG border = (style & WS_THICKFRAME) ? kThickFrame : (style & (WS_BORDER | WS_DLGFRAME)) ? kThinBorder : 0;
    LONG caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    return RECT{border, border + caption + (hasMenu ? kMenuHeight : 0), border, border};
}

// A queued answer wins. Otherwise yes/no types answer IDYES and every other type answers IDOK.
// Each box is logged along with the answer it got.
int Desktop::MessageBox(HWND owner, const WString& text, const WString& caption, UINT type) {
    int answer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else {
        UINT buttons = type & MB_TYPEMASK;
        answer = buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    messageBoxes.push_back({owner, text, caption, type, answer});
    return answer;
}

// One task runs per call. A call that is not waiting returns true even when nothing ran.
bool Desktop::RunEvents(bool wait) {
    if (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
        return true;
    }
    if (!wait) return true;
    if (!steps_.empty()) {
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
        return true;
    }
    // Only this path returns false, with ended set once both queues are empty.
    ended = true;
    return false;
}

// The key is logged now but delivered from the task queue.
void Desktop::SynthesizeKey(int virtualKey, bool up) {
    synthesizedKeys.emplace_back(virtualKey, up);
    // Synthetic keys enter the input stream: they arrive after the current handler returns.
    Queue([this, virtualKey, up] { DeliverKey(virtualKey, up); });
}

// A key never seen counts as up.
bool Desktop::IsKeyDown(int virtualKey) {
    auto it = keysDown_.find(virtualKey);
    return it != keysDown_.end() && it->second;
}

bool Desktop::OpenWithDesktop(const WString& target) {
    opened.push_back(target);
    return openSucceeds;
}

bool Desktop::ClearWebsiteData(unsigned kinds) {
    websiteDataCleared.push_back(kinds);
    return clearSucceeds;
}

// The desktop keeps a non-owning pointer. The Engine destructor calls EngineGone, which removes
// that pointer again.
std::unique_ptr<platform::Engine> Desktop::CreateEngine(HWND browserWindow, platform::EngineClient& client,
                                                        const platform::EngineOptions& options) {
    auto engine = std::make_unique<Engine>(*this, browserWindow, client, options);
    engines_.push_back(engine.get());
    return engine;
}

void Desktop::EngineGone(Engine* engine) {
    engines_.erase(std::remove(engines_.begin(), engines_.end(), engine), engines_.end());
}

}  // namespace sim
