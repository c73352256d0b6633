// The backend of a process that could not open a display. Whatever needs no display (the
// registry, files, modules, COM) works as usual, so a run that shows nothing, such as a
// registration run as root from an installer, completes. The first thing that would have to
// be shown ends the process as the toolkit itself would have: a message on standard error
// and exit status 1. A message box's text goes to standard error first, so that it is not
// lost.
#pragma once

#include <string>

#include "backend/backend.h"

namespace platform::desktop {

class NoDisplayBackend final : public Backend {
public:
    explicit NoDisplayBackend(std::string displayName);

    void WindowCreated(HWND window) override;
    void WindowDestroyed(HWND window) override {}
    void WindowChanged(HWND window, unsigned changes) override {}
    void MenuChanged(HMENU menu) override {}
    void FocusWindow(HWND window) override {}
    RECT MonitorRect(HWND window) override;
    RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu) override;
    int MessageBox(HWND owner, const WString& text, const WString& caption, UINT type) override;
    bool RunEvents(bool wait) override { return false; }
    void Wake() override {}
    void SynthesizeKey(int virtualKey, bool up) override {}
    bool IsKeyDown(int virtualKey) override { return false; }
    void SetWaitCursor(bool wait) override {}
    bool OpenWithDesktop(const WString& target) override { return false; }
    bool ClearWebsiteData(unsigned kinds) override { return false; }
    void ShowInternetOptions(HWND owner) override;
    bool SetProxy(const ProxySettings& settings) override { return false; }
    std::optional<DesktopProxyConfiguration> DesktopProxy() override { return std::nullopt; }
    std::unique_ptr<Engine> CreateEngine(HWND browserWindow, EngineClient& client,
                                         const EngineOptions& options) override;

private:
    [[noreturn]] void Unavailable() const;

    std::string displayName_;
};

}  // namespace platform::desktop
