/*
 * Replaces a view's failed page with one of the program's own fault pages. The page is loaded as
 * alternate HTML under the failed address, with kFaultPageAddress as its base. Failures arrive
 * three ways: ShowUnreachable from the host for network errors, RetryLostLoad for a cancelled
 * load, and the signals Watch connects for a web process that ended or a certificate that failed.
 * Whenever a fault page or a retry is requested, replacing_ is set. ReportLoadEvent then withholds
 * the rest of the failed load's events until the new load starts. The view holds `this` as signal
 * data until Unwatch, which the destructor calls.
 */
#include "engine_fault_pages.h"

#include <string>

#include "crt/crt.h"
#include "layer/engine_fault_page.h"
#include "network_proxy.h"
#include "resource_scheme.h"

namespace platform::desktop {
namespace {

// The base address of every fault page; IsFaultPageAddress compares against exactly this text.
constexpr char kFaultPageAddress[] = "pelmarin-fault:page";

std::string_view DomainOf(const GError* error) {
    const char* name = g_quark_to_string(error->domain);
    return name ? name : "";
}

// What a failed main-frame load means to the user; absent for failures that are no
// matter of the network (a refused navigation, a download, a plug-in).
std::optional<Unreachable> UnreachableBecause(const GError* error) {
    // Checks run in order: resolver errors, then GIO codes, then the message text, then WebKit's
    // network domain, then any domain whose name contains "soup". So a WebKit network error whose
    // message contains "redirect" (a case-sensitive search) counts as TooManyRedirects.
    // Cancellations in GIO or WebKit's network domain show no page.
    if (!error) return std::nullopt;
    std::string_view domain = DomainOf(error);
    if (error->domain == G_RESOLVER_ERROR) return Unreachable::NameNotFound;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CANCELLED: return std::nullopt;
        case G_IO_ERROR_CONNECTION_REFUSED: return Unreachable::Refused;
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_PARTIAL_INPUT: return Unreachable::Reset;
        case G_IO_ERROR_TIMED_OUT: return Unreachable::TimedOut;
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE: return Unreachable::NoRoute;
        case G_IO_ERROR_PROXY_FAILED:
        case G_IO_ERROR_PROXY_AUTH_FAILED:
        case G_IO_ERROR_PROXY_NEED_AUTH:
        case G_IO_ERROR_PROXY_NOT_ALLOWED: return Unreachable::ProxyFailed;
        case G_IO_ERROR_HOST_NOT_FOUND: return Unreachable::NameNotFound;
        default: return Unreachable::Other;
        }
    }
    std::string_view message = error->message ? error->message : "";
    if (message.find("redirect") != std::string_view::npos) return Unreachable::TooManyRedirects;
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        return error->code == WEBKIT_NETWORK_ERROR_CANCELLED ? std::nullopt : std::optional(Unreachable::Other);
    }
    if (domain.find("soup") != std::string_view::npos) return Unreachable::Other;
    return std::nullopt;  // policy, plug-in, media, download: no page of ours
}

}  // namespace

// Nothing is shown without a watched view and an address, or for failures that UnreachableBecause
// rejects. While a proxy is in force that cannot be used, the proxy page takes the place of
// whichever reason applied.
std::optional<WString> EngineFaultPages::ShowUnreachable(const char* failingUri, const GError* error) {
    if (!view_ || !failingUri) return std::nullopt;
    std::optional<Unreachable> why = UnreachableBecause(error);
    if (!why) return std::nullopt;
    WString address = ProgramAddress(failingUri);
    if (std::optional<UnusableProxy> proxy = UnusableProxyInForce()) {
        Show(failingUri, UnusableProxyPage(address, proxy->text, proxy->reason));
        return WIDE("The proxy \"") + proxy->text + WIDE("\" cannot be used (") + proxy->reason + WIDE("): nothing was sent for ") +
               address;
    }
    WString details = text::FromUtf8(error->message ? error->message : "");
    Show(failingUri, UnreachablePage(address, *why, details));
    // For example: "Failed to load <address>: <reason text> (<engine message>)". The part in
    // parentheses is left out when the engine gave no message.
    return WIDE("Failed to load ") + address + WIDE(": ") + UnreachableText(*why) + (details.empty() ? WIDE("") : WIDE(" (") + details + WIDE(")"));
}

// Only a GIO cancellation qualifies. retried_ holds just the last address retried, so after A is
// retried, a second loss of A returns false; once B has been retried, A may be retried again.
// Setting replacing_ withholds the lost load's remaining events until the reload starts.
bool EngineFaultPages::RetryLostLoad(const char* failingUri, const GError* error) {
    if (!view_ || !failingUri || !error || !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return false;
    if (retried_ == failingUri) return false;
    retried_ = failingUri;
    replacing_ = true;
    webkit_web_view_load_uri(view_, failingUri);
    return true;
}

bool IsFaultPageAddress(std::string_view documentAddress) { return documentAddress == kFaultPageAddress; }

// Each engine flag that is set adds its bit; for example, UNKNOWN_CA together with EXPIRED gives
// kCertificateUntrusted|kCertificateExpired. Flags of zero, or with only unmapped bits, fall back
// to kCertificateUnchecked, so the result is never zero.
unsigned CertificateProblemsOf(GTlsCertificateFlags flags) {
    struct Pair {
        GTlsCertificateFlags flag;
        CertificateProblem problem;
    };
    static constexpr Pair kPairs[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA, kCertificateUntrusted},
        {G_TLS_CERTIFICATE_BAD_IDENTITY, kCertificateWrongHost},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, kCertificateNotYetValid},
        {G_TLS_CERTIFICATE_EXPIRED, kCertificateExpired},
        {G_TLS_CERTIFICATE_REVOKED, kCertificateRevoked},
        {G_TLS_CERTIFICATE_INSECURE, kCertificateInsecure},
        {G_TLS_CERTIFICATE_GENERIC_ERROR, kCertificateUnchecked},
    };
    unsigned problems = 0;
    for (const Pair& pair : kPairs)
        if (flags & pair.flag) problems |= pair.problem;
    return problems ? problems : kCertificateUnchecked;
}

// Unwatch first disconnects the previous view's handlers. Because `this` is the handler data, the
// object must stay where it is for as long as it watches.
void EngineFaultPages::Watch(WebKitWebView* view) {
    Unwatch();
    view_ = view;
    replacing_ = false;
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), this);
}

void EngineFaultPages::Unwatch() {
    if (view_) g_signal_handlers_disconnect_by_data(view_, this);
    view_ = nullptr;
    replacing_ = false;
}

// While replacing_ is set, every event before the next WEBKIT_LOAD_STARTED belongs to the failed
// load and is withheld. That STARTED event clears the flag and is reported.
bool EngineFaultPages::ReportLoadEvent(WebKitLoadEvent event) {
    if (!replacing_) return true;
    if (event == WEBKIT_LOAD_STARTED) {
        replacing_ = false;  // the fault page's own load
        return true;
    }
    return false;  // what is left of the failed load
}

void EngineFaultPages::Show(const char* engineAddress, const WString& html) {
    replacing_ = true;
    // The page's own address is of a scheme of its own, so it shares an origin with no
    // page: without one it would be about:blank, which a popup's opener may script.
    webkit_web_view_load_alternate_html(view_, text::ToUtf8(html).c_str(), engineAddress, kFaultPageAddress);
}

// A memory-limit reason maps to OutOfMemory, an API termination to Stopped, and anything else to
// Crashed. The end is always logged, but a page is shown only when the view had an address.
void EngineFaultPages::OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                              gpointer data) {
    auto* self = static_cast<EngineFaultPages*>(data);
    const char* address = webkit_web_view_get_uri(view);
    WebProcessEnd why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? WebProcessEnd::OutOfMemory
                        : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API   ? WebProcessEnd::Stopped
                                                                           : WebProcessEnd::Crashed;
    g_printerr("Pelmarin: the browser engine's web process ended (%s) while showing %s\n",
               why == WebProcessEnd::Crashed ? "crashed" : why == WebProcessEnd::OutOfMemory ? "out of memory" : "stopped",
               address ? address : "nothing");
    if (!address) return;  // nothing was shown, nothing to bring back
    self->Show(address, WebProcessGonePage(ProgramAddress(address), why));
}

// Returning TRUE marks the signal as handled, which stops further handlers. A missing URI is
// treated as an empty address.
gboolean EngineFaultPages::OnTlsErrors(WebKitWebView*, gchar* failingUri, GTlsCertificate*, GTlsCertificateFlags flags,
                                       gpointer data) {
    auto* self = static_cast<EngineFaultPages*>(data);
    const char* address = failingUri ? failingUri : "";
    // No exception is ever made for the certificate: the load stays failed, and the next
    // visit meets the same check.
    self->Show(address, CertificateErrorPage(ProgramAddress(address), CertificateProblemsOf(flags)));
    return TRUE;
}

}  // namespace platform::desktop
