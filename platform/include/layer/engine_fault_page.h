// The pages an engine shows in place of a page it cannot show: its web process ended, the
// site's certificate failed the check, or the site could not be reached. Both backends show the same text, so the host sees the
// same document (title, body) whichever engine runs.
//
// The page is the program's own HTML: the address in it is escaped, the page forbids every
// script and every load of its own, and the engine loads it with no address of its own (an
// opaque origin), so no other page can reach into it.
#pragma once

#include <string>
#include <string_view>

#include "crt/wide.h"

namespace platform {

// Why the engine's web process went.
enum class WebProcessEnd { Crashed, OutOfMemory, Stopped };

// What was wrong with a site's certificate; several at once are common (a self-signed
// certificate for another host is both untrusted and for the wrong host).
enum CertificateProblem : unsigned {
    kCertificateUntrusted = 1,     // no known authority signed it
    kCertificateWrongHost = 2,     // it names another host
    kCertificateNotYetValid = 4,
    kCertificateExpired = 8,
    kCertificateRevoked = 16,
    kCertificateInsecure = 32,     // weak algorithm or key
    kCertificateUnchecked = 64,    // the check itself failed
};

// Why a page could not be reached.
enum class Unreachable {
    NameNotFound,      // the host name does not resolve
    Refused,           // nothing listens on the port
    Reset,             // the connection broke before the answer was complete
    TimedOut,
    NoRoute,           // host or network unreachable
    ProxyFailed,       // the proxy refused or could not be reached
    TooManyRedirects,
    Other,             // the engine's own words are given as details
};

inline constexpr WCHAR kWebProcessGoneTitle[] = WIDE("Page stopped");
inline constexpr WCHAR kUnreachableTitle[] = WIDE("Page not reached");
inline constexpr WCHAR kCertificateErrorTitle[] = WIDE("Certificate error");

// One sentence per problem, in the order of the bits; an empty set reads as unchecked.
WString CertificateProblemText(CertificateProblem problem);

// address: the address the window showed (or was loading).
WString WebProcessGonePage(WStringView address, WebProcessEnd why);
// problems: CertificateProblem bits.
WString CertificateErrorPage(WStringView address, unsigned problems);

// The reason in plain words, one sentence.
WString UnreachableText(Unreachable why);
// details: the engine's own description, shown below the reason (empty: none).
WString UnreachablePage(WStringView address, Unreachable why, WStringView details);
// Nothing was sent because the proxy text in force cannot be used.
WString UnusableProxyPage(WStringView address, WStringView proxyText,
                                 WStringView reason);

}  // namespace platform
