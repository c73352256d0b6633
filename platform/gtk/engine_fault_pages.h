// The program's own page in a view that cannot show its page: the web process ended, the
// site could not be reached, or the main frame's certificate failed the check (subresources and frames with such a certificate
// simply do not load). The page replaces the failed one under that page's address, so the
// address bar, the document events and Refresh all work on the address.
#pragma once

#include "webkit_toolkit.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::desktop {

// Whether a document's own address is that of one of these pages (their engine address is the
// failed page's; their document's is this).
bool IsFaultPageAddress(std::string_view documentAddress);

// The CertificateProblem bits (engine_fault_page.h) for the engine's TLS error flags.
unsigned CertificateProblemsOf(GTlsCertificateFlags flags);

class EngineFaultPages {
public:
    EngineFaultPages() = default;
    EngineFaultPages(const EngineFaultPages&) = delete;
    EngineFaultPages& operator=(const EngineFaultPages&) = delete;
    ~EngineFaultPages() { Unwatch(); }

    // Hears the view's faults (one view at a time).
    void Watch(WebKitWebView* view);
    void Unwatch();

    // The view's load-changed events, in order. Returns false for the end of the failed
    // load that the fault page replaces, which the host is not told about: it hears of the
    // fault page's load instead.
    bool ReportLoadEvent(WebKitLoadEvent event);

    // A main-frame load failed: shows the page that says why, when the failure is the
    // network's (or the unusable proxy's) and not the program's own doing. Returns the
    // line for the page's console, or nothing when no page was shown.
    std::optional<WString> ShowUnreachable(const char* failingUri, const GError* error);
    // A main-frame load the engine ended with its network layer's own cancellation, which
    // nothing here asked for (seen under load when a certificate fails the check): the
    // address is loaded once more and meets the same checks; what is left of the lost load
    // is not reported. False when this address was already tried again.
    bool RetryLostLoad(const char* failingUri, const GError* error);
    // A navigation of the program's own: its address may be tried again if the engine loses it.
    void ForgetRetries() { retried_.clear(); }

private:
    static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
    static gboolean OnTlsErrors(WebKitWebView*, gchar* failingUri, GTlsCertificate*, GTlsCertificateFlags, gpointer);
    void Show(const char* engineAddress, const WString& html);

    WebKitWebView* view_ = nullptr;
    bool replacing_ = false;  // a fault page (or a retry) was asked for; its load has not started yet
    std::string retried_;     // the address last tried again
};

}  // namespace platform::desktop
