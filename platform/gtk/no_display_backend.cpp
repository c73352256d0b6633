/*
 * Implements the backend used when no display could be opened: calls that would have to show
 * something end in Unavailable, which prints the display name to standard error, flushes it and
 * exits with status 1.
 */
#include "no_display_backend.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "crt/crt.h"

namespace platform::desktop {

NoDisplayBackend::NoDisplayBackend(std::string displayName) : displayName_(std::move(displayName)) {}

void NoDisplayBackend::Unavailable() const {
    std::fprintf(stderr, "Pelmarin: cannot open display: %s\n", displayName_.c_str());
    std::fflush(stderr);
    std::exit(1);
}

void NoDisplayBackend::WindowCreated(HWND) { Unavailable(); }

// No return statement is needed, since Unavailable is declared noreturn.
RECT NoDisplayBackend::MonitorRect(HWND) { Unavailable(); }

RECT NoDisplayBackend::FrameInsets(DWORD, DWORD, bool) { Unavailable(); }

int NoDisplayBackend::MessageBox(HWND, const WString& text, const WString& caption, UINT) {
    // Printed as "caption: text" before the process ends.
    std::fprintf(stderr, "%s: %s\n", text::ToUtf8(caption).c_str(), text::ToUtf8(text).c_str());
    Unavailable();
}

void NoDisplayBackend::ShowInternetOptions(HWND) { Unavailable(); }

std::unique_ptr<Engine> NoDisplayBackend::CreateEngine(HWND, EngineClient&, const EngineOptions&) { Unavailable(); }

}  // namespace platform::desktop
