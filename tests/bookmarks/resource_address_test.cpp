// The program's own resources at their res: addresses, as the layer serves them to engines.
#include <gtest/gtest.h>

#include <string>

#include "bookmarks/main_window_run.h"
#include "layer/resource_address.h"

namespace {

using pelmarin_test::U8;

// Passing a null module handle gives the path of the running test program, whose resources hold
// the bookmarks page.
WString ModulePath() {
    WCHAR module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    return module;
}

// Keeps what follows the last backslash, e.g. "Z:\b\p.exe" gives "p.exe"; with no backslash, npos
// + 1 wraps to 0 and the whole path comes back.
WString FileName(const WString& path) { return path.substr(path.find_last_of(WIDE('\\')) + 1); }

// "%XX" for every character of the UTF-8 text.
WString PercentEncodedEntirely(const WString& text) {
    // Each UTF-8 byte becomes a triplet in upper-case hex, so even ASCII is escaped: ':' (0x3A)
    // gives c >> 4 = 3 and c & 0xF = 10, hence "%3A"; a non-ASCII character gives two to four
    // triplets.
    static constexpr char kHex[] = "0123456789ABCDEF";
    WString out;
    for (unsigned char c : U8(text)) {
        out += WIDE('%');
        out += static_cast<WCHAR>(kHex[c >> 4]);
        out += static_cast<WCHAR>(kHex[c & 0xF]);
    }
    return out;
}

TEST(ResourceAddressTest, TheBookmarksPageIsFoundAtTheAddressesThatNameIt) {
    const WString module = ModulePath();
    struct Case {
        const char* what;
        WString address;
        bool found;
    };
    // The page is expected at id 142, with or without type 23 in either number form, under the
    // full or the bare module name, and with a fragment; any other type, id, module or scheme
    // finds nothing.
    const Case cases[] = {
        {"module path and id", WIDE("res://") + module + WIDE("/142"), true},
        {"the scheme in capitals", WIDE("RES://") + module + WIDE("/142"), true},
        {"the module's file name", WIDE("res://") + FileName(module) + WIDE("/142"), true},
        {"the type by number", WIDE("res://") + module + WIDE("/23/142"), true},
        {"type and id with #", WIDE("res://") + module + WIDE("/#23/#142"), true},
        {"a percent-encoded module path", WIDE("res://") + PercentEncodedEntirely(module) + WIDE("/142"), true},
        {"a fragment after the id", WIDE("res://") + module + WIDE("/142#top"), true},
        {"another type", WIDE("res://") + module + WIDE("/5/142"), false},
        {"an id that is not there", WIDE("res://") + module + WIDE("/143"), false},
        {"no id", WIDE("res://") + module + WIDE("/"), false},
        {"another module", WIDE("res://Z:\\other\\program.exe/142"), false},
        {"no module", WIDE("res:///142"), false},
        {"another scheme", WIDE("file://") + module + WIDE("/142"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto resource = platform::LoadResourceAtAddress(c.address);
        // ASSERT rather than EXPECT: a case that disagrees stops the test before an absent
        // resource would be dereferenced below.
        ASSERT_EQ(resource.has_value(), c.found);
        if (!c.found) continue;
        EXPECT_EQ(resource->mimeType, "text/html");
        std::string bytes(resource->data.begin(), resource->data.end());
        EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<!DOCTYPE html>", 0), 0u) << "UTF-8 with its byte-order mark";
        EXPECT_NE(bytes.find("<title>Bookmarks</title>"), std::string::npos);
        EXPECT_NE(bytes.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(bytes.find("content=\"width=device-width, initial-scale=1.0, minimum-scale=1.0\""), std::string::npos);
        EXPECT_NE(bytes.find("<body></body>"), std::string::npos) << "the body is empty";
    }
}

}  // namespace
