// The fault pages' markup: the address is text whatever it holds, the page carries no script
// and forbids every load, and each certificate problem is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "layer/engine_fault_page.h"

namespace {

using platform::CertificateErrorPage;
using platform::WebProcessEnd;
using platform::WebProcessGonePage;

// Checks the HTML of the engine's fault pages directly. Every page builder must show an address
// only as escaped text, forming the whole content of a span, with no script tag and with a
// default-src 'none' policy. The other tests check wording. An unreachable page gives its reason
// and the refresh hint, and a certificate page names exactly the problems set in its bit mask,
// falling back to the unchecked sentence for no bits or unknown bits. The web process page names
// why the process ended.
std::string U8(const WString& text) { return text::ToUtf8(text); }

TEST(EngineFaultPageTest, TheAddressIsQuotedAsTextInBothPages) {
    struct Case {
        WString address;
        WString quoted;
    };
    // Each case pairs a raw address with its escaped form: & becomes &amp;, the quotes become
    // &quot; and &#39;, and an embedded NUL becomes U+FFFD. Non-ASCII characters pass unchanged.
    const Case cases[] = {
        {WIDE("https://site.example/</span><script>alert(1)</script>"),
         WIDE("https://site.example/&lt;/span&gt;&lt;script&gt;alert(1)&lt;/script&gt;")},
        {WIDE("https://site.example/?a=1&b=2"), WIDE("https://site.example/?a=1&amp;b=2")},
        {WIDE("https://site.example/\" onmouseover=\"x"), WIDE("https://site.example/&quot; onmouseover=&quot;x")},
        {WIDE("https://site.example/'quoted'"), WIDE("https://site.example/&#39;quoted&#39;")},
        {WString(WIDE("https://site.example/a\0b"), 24), WIDE("https://site.example/a\uFFFDb")},
        {WIDE("https://s\u00EFte.example/\U0001F600"), WIDE("https://s\u00EFte.example/\U0001F600")},
    };
    for (const Case& c : cases) {
        // All four builders get the same address. The unreachable and proxy pages get it again as
        // their second argument, so every place an address lands is covered.
        for (const WString& page :
             {WebProcessGonePage(c.address, WebProcessEnd::Crashed), CertificateErrorPage(c.address, 1),
              platform::UnreachablePage(c.address, platform::Unreachable::Other, c.address),
              platform::UnusableProxyPage(c.address, c.address, WIDE("why"))}) {
            SCOPED_TRACE(U8(c.address));
            // Searching for ">escaped</span>" requires the address to end its span and start right
            // after a tag, not just appear somewhere.
            EXPECT_NE(page.find(WIDE(">") + c.quoted + WIDE("</span>")), WString::npos) << U8(page);
            EXPECT_EQ(page.find(WIDE("<script")), WString::npos);
            // Only the quote escaping keeps the third case's injected attribute from forming.
            EXPECT_EQ(page.find(WIDE("onmouseover=\"")), WString::npos);
            EXPECT_NE(page.find(WIDE("content=\"default-src 'none'")), WString::npos) << "no load, no script";
        }
    }
}

TEST(EngineFaultPageTest, AnUnreachablePageSaysWhyAndHowToTryAgain) {
    // A refused connection with empty details must leave out the Details line entirely.
    WString refused = platform::UnreachablePage(WIDE("http://127.0.0.1:9/"), platform::Unreachable::Refused, WIDE(""));
    EXPECT_NE(refused.find(platform::UnreachableText(platform::Unreachable::Refused)), WString::npos);
    EXPECT_EQ(refused.find(WIDE("Details:")), WString::npos);
    EXPECT_NE(refused.find(WIDE("Press F5, or choose Refresh on the menu bar")), WString::npos);
    WString proxy = platform::UnusableProxyPage(WIDE("http://site.example/"), WIDE("h:80a"), WIDE("the port is wrong"));
    // The proxy text sits in its own span, followed by the reason and a full stop.
    EXPECT_NE(proxy.find(WIDE(">h:80a</span> chosen in the proxy settings cannot be used: the port is wrong.")),
              WString::npos)
        << U8(proxy);
    EXPECT_NE(proxy.find(WIDE("Press F5, or choose Refresh on the menu bar")), WString::npos);
}

TEST(EngineFaultPageTest, EveryCertificateProblemIsNamedAndNoOther) {
    struct Case {
        unsigned problems;
        std::vector<WString> named;
    };
    const WString untrusted = WIDE("The certificate is not trusted"), wrongHost = WIDE("for another host"),
                         notYet = WIDE("not valid yet"), expired = WIDE("has expired"), revoked = WIDE("has been revoked"),
                         insecure = WIDE("insecure algorithm"), unchecked = WIDE("could not be checked");
    // The full list lets each case check both ways: the named sentences must appear and the rest
    // must not.
    const std::vector<WString> all{untrusted, wrongHost, notYet, expired, revoked, insecure, unchecked};
    const Case cases[] = {
        {platform::kCertificateUntrusted, {untrusted}},
        {platform::kCertificateUntrusted | platform::kCertificateWrongHost, {untrusted, wrongHost}},
        {platform::kCertificateExpired | platform::kCertificateUntrusted, {untrusted, expired}},
        {platform::kCertificateNotYetValid, {notYet}},
        {platform::kCertificateRevoked | platform::kCertificateInsecure, {revoked, insecure}},
        {platform::kCertificateUnchecked, {unchecked}},
        {0, {unchecked}},       // the engine gave no reason: still an error, never a pass
        {1u << 20, {unchecked}},  // a reason this program does not know
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problems);
        const WString page = CertificateErrorPage(WIDE("https://site.example/"), c.problems);
        EXPECT_NE(page.find(WIDE("<title>Certificate error</title>")), WString::npos);
        for (const WString& sentence : all) {
            // expected is true exactly when the sentence is in the case's named list.
            const bool expected = std::find(c.named.begin(), c.named.end(), sentence) != c.named.end();
            EXPECT_EQ(page.find(sentence) != WString::npos, expected) << U8(sentence);
        }
    }
}

TEST(EngineFaultPageTest, TheWebProcessPageSaysWhyItWentAndHowToComeBack) {
    // Each end reason has its own cause phrase, and all three share the title and the refresh
    // hint.
    const std::pair<WebProcessEnd, WString> cases[] = {
        {WebProcessEnd::Crashed, WIDE("it crashed")},
        {WebProcessEnd::OutOfMemory, WIDE("it used more memory than it may")},
        {WebProcessEnd::Stopped, WIDE("it was stopped")},
    };
    for (const auto& [why, cause] : cases) {
        const WString page = WebProcessGonePage(WIDE("https://site.example/"), why);
        EXPECT_NE(page.find(WIDE("<title>Page stopped</title>")), WString::npos);
        EXPECT_NE(page.find(cause), WString::npos) << U8(cause);
        EXPECT_NE(page.find(WIDE("Press F5, or choose Refresh")), WString::npos);
    }
}

}  // namespace
