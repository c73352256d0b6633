/*
 * Builds the HTML pages shown in place of a page that could not be loaded, was blocked by an
 * unusable proxy, lost its engine process, or failed its certificate check. Document wraps each
 * page body in one head whose Content-Security-Policy allows only inline style. Fixed texts go in
 * as written, while addresses, proxy text, reasons and details from outside pass through
 * EscapeHtml first.
 */
#include "layer/engine_fault_page.h"

#include "crt/html_escape.h"

namespace platform {
namespace {

// No script, no frame, no image, no form target: only the page's own inline style.
constexpr WCHAR kHead[] =
    WIDE("<!DOCTYPE html><html><head><meta charset=\"utf-8\">")
    WIDE("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; ")
    WIDE("form-action 'none'; base-uri 'none'\">")
    WIDE("<style>body{font-family:sans-serif;margin:2em;color:#222}h1{font-size:1.4em}")
    WIDE(".address{font-family:monospace;word-break:break-all;background:#f3f3f3;padding:.2em .4em}</style>");

// Inserts title and body without escaping: the pages here pass title constants and bodies whose
// outside text is already escaped.
WString Document(WStringView title, WStringView body) {
    WString html = kHead;
    html += WIDE("<title>");
    html += title;
    html += WIDE("</title></head><body>");
    html += body;
    html += WIDE("</body></html>");
    return html;
}

// Only the address is escaped; lead and tail are this file's own text and markup, placed on either
// side of the styled address span.
WString AddressParagraph(WStringView lead, WStringView address, WStringView tail) {
    WString text = WIDE("<p>");
    text += lead;
    text += WIDE(" <span class=\"address\" id=\"address\">");
    text += text::EscapeHtml(address);
    text += WIDE("</span>");
    text += tail;
    text += WIDE("</p>");
    return text;
}

constexpr WCHAR kTryAgain[] = WIDE("<p>Press F5, or choose Refresh on the menu bar, to try again.</p>");

}  // namespace

WString UnreachableText(Unreachable why) {
    // Other, and any value not listed, falls through to the general text after the switch.
    switch (why) {
    case Unreachable::NameNotFound: return WIDE("The name of the site could not be found.");
    case Unreachable::Refused: return WIDE("The server refused the connection: nothing answers at that address.");
    case Unreachable::Reset: return WIDE("The connection was broken before the page was complete.");
    case Unreachable::TimedOut: return WIDE("The server took too long to answer.");
    case Unreachable::NoRoute: return WIDE("The server cannot be reached from this computer's network.");
    case Unreachable::ProxyFailed: return WIDE("The proxy refused the connection or could not be reached.");
    case Unreachable::TooManyRedirects: return WIDE("The site sent the browser round in circles: too many redirections.");
    case Unreachable::Other: break;
    }
    return WIDE("The page could not be loaded.");
}

WString UnreachablePage(WStringView address, Unreachable why, WStringView details) {
    WString body = WIDE("<h1>This page cannot be reached</h1>");
    body += AddressParagraph(WIDE("The page"), address, WIDE(" could not be loaded."));
    body += WIDE("<p id=\"reason\">") + text::EscapeHtml(UnreachableText(why)) + WIDE("</p>");
    // The details paragraph appears only when some details were given.
    if (!details.empty()) body += WIDE("<p id=\"details\">Details: ") + text::EscapeHtml(details) + WIDE("</p>");
    body += kTryAgain;
    // The unreachable and proxy pages share kUnreachableTitle.
    return Document(kUnreachableTitle, body);
}

WString UnusableProxyPage(WStringView address, WStringView proxyText,
                                 WStringView reason) {
    WString body = WIDE("<h1>This page was not requested</h1>");
    body += AddressParagraph(WIDE("Nothing was sent for"), address, WIDE("."));
    // Both the proxy as written in the settings and the reason are escaped, since neither is fixed
    // text.
    body += WIDE("<p id=\"reason\">The proxy <span class=\"address\" id=\"proxy\">") + text::EscapeHtml(proxyText) +
            WIDE("</span> chosen in the proxy settings cannot be used: ") + text::EscapeHtml(reason) +
            WIDE(". No request leaves the program until a usable proxy or the system settings are chosen.</p>");
    body += kTryAgain;
    return Document(kUnreachableTitle, body);
}

// kCertificateUnchecked, and any value not listed, reads as a certificate that could not be
// checked.
WString CertificateProblemText(CertificateProblem problem) {
    switch (problem) {
    case kCertificateUntrusted: return WIDE("The certificate is not trusted: no known authority has signed it.");
    case kCertificateWrongHost: return WIDE("The certificate is for another host, not for this address.");
    case kCertificateNotYetValid: return WIDE("The certificate is not valid yet.");
    case kCertificateExpired: return WIDE("The certificate has expired.");
    case kCertificateRevoked: return WIDE("The certificate has been revoked.");
    case kCertificateInsecure: return WIDE("The certificate uses an insecure algorithm.");
    case kCertificateUnchecked: break;
    }
    return WIDE("The certificate could not be checked.");
}

WString WebProcessGonePage(WStringView address, WebProcessEnd why) {
    // Any end other than OutOfMemory or Stopped reads as a crash.
    WStringView cause = why == WebProcessEnd::OutOfMemory ? WIDE("it used more memory than it may")
                                : why == WebProcessEnd::Stopped   ? WIDE("it was stopped")
                                                                  : WIDE("it crashed");
    WString body = WIDE("<h1>This page stopped working</h1>");
    body += AddressParagraph(WIDE("The browser engine's process that showed"), address,
                             WString(WIDE(" has ended: ")) + WString(cause) + WIDE("."));
    // Uses its own refresh line instead of kTryAgain, speaking of loading the page again.
    body += WIDE("<p>Press F5, or choose Refresh on the menu bar, to load the page again.</p>");
    return Document(kWebProcessGoneTitle, body);
}

WString CertificateErrorPage(WStringView address, unsigned problems) {
    WString body = WIDE("<h1>This site's certificate failed the check</h1>");
    body += AddressParagraph(WIDE("The secure connection to"), address,
                             WIDE(" was stopped before anything was sent or shown, because:"));
    body += WIDE("<ul id=\"problems\">");
    unsigned known = 0;
    // Walks single bits from kCertificateUntrusted up to kCertificateUnchecked, doubling each
    // step, and lists each set bit in that order. Problems with the untrusted and expired bits
    // give two items, untrusted first. Bits outside that range are not listed.
    for (unsigned bit = kCertificateUntrusted; bit <= kCertificateUnchecked; bit <<= 1) {
        if (!(problems & bit)) continue;
        known |= bit;
        body += WIDE("<li>");
        body += CertificateProblemText(static_cast<CertificateProblem>(bit));
        body += WIDE("</li>");
    }
    // When no walked bit is set, as for problems of 0, one "could not be checked" item keeps the
    // list from being empty.
    if (!known) {
        body += WIDE("<li>");
        body += CertificateProblemText(kCertificateUnchecked);
        body += WIDE("</li>");
    }
    body += WIDE("</ul><p>No exception is kept: each visit checks the certificate again.</p>");
    return Document(kCertificateErrorTitle, body);
}

}  // namespace platform
