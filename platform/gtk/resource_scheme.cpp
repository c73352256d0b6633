/*
 * Maps the program's res: addresses to engine addresses and back, and serves engine requests for
 * the res scheme from the program's resources. EngineResourceAddress percent-encodes what the
 * engine would alter, and ProgramAddress decodes it again, so a round trip returns the address
 * unchanged. OnResourceRequest decodes the requested address and hands the resource's bytes to the
 * engine as a memory stream.
 */
#include "resource_scheme.h"

#include <memory>

#include "crt/crt.h"
#include "layer/resource_address.h"

namespace platform::desktop {
namespace {

constexpr char kScheme[] = "res";
constexpr std::string_view kEnginePrefix = "res:";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Everything the engine's address parser would change or cut: the percent sign itself,
// "#" and "?", blanks and controls, bytes outside ASCII, and the leading slashes.
bool MustEncode(unsigned char c, bool leading) {
    return c == '%' || c == '#' || c == '?' || c <= ' ' || c >= 0x7F || (leading && c == '/');
}

void OnResourceRequest(WebKitURISchemeRequest* request, gpointer) {
    WString address = ProgramAddress(webkit_uri_scheme_request_get_uri(request));
    auto resource = LoadResourceAtAddress(address);
    // A missing resource finishes the request with a not-found error naming the address.
    if (!resource) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No resource at %s",
                                    text::ToUtf8(address).c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The bytes move to the heap; the stream's own free function does nothing, and the data key
    // set below deletes the vector when the stream is finalised.
    auto* copy = new std::vector<BYTE>(std::move(resource->data));
    GInputStream* stream = g_memory_input_stream_new_from_data(
        copy->data(), static_cast<gssize>(copy->size()), [](gpointer) {});
    // The bytes live as long as the stream reads them.
    g_object_set_data_full(G_OBJECT(stream), "pelmarin-resource-bytes", copy,
                           [](gpointer data) { delete static_cast<std::vector<BYTE>*>(data); });
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(copy->size()), resource->mimeType.c_str());
    // Drops this function's reference from g_memory_input_stream_new_from_data.
    g_object_unref(stream);
}

}  // namespace

void RegisterResourceScheme(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, kScheme, OnResourceRequest, nullptr, nullptr);
}

bool HasResourceScheme(WStringView address) {
    // Only the letters are compared without case, by setting bit 0x20; the colon must match
    // exactly.
    return address.size() >= 4 && (address[0] | 0x20) == WIDE('r') && (address[1] | 0x20) == WIDE('e') &&
           (address[2] | 0x20) == WIDE('s') && address[3] == WIDE(':');
}

std::string EngineResourceAddress(WStringView programAddress) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(kEnginePrefix);
    bool leading = true;
    // The first four characters are skipped by length whatever their case, and the output always
    // starts with lowercase "res:".
    for (char ch : text::ToUtf8(programAddress.substr(kEnginePrefix.size()))) {
        auto c = static_cast<unsigned char>(ch);
        // Stays true only while every byte so far is a slash, so only the run right after the
        // prefix is encoded: "//a/b" becomes "%2F%2Fa/b".
        leading = leading && c == '/';
        if (MustEncode(c, leading)) {
            out += '%';
            // Each such byte becomes a percent and two uppercase hex digits: 0x7F gives "%7F".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

WString ProgramAddress(const char* engineAddress) {
    if (!engineAddress) return {};
    std::string_view address(engineAddress);
    // Anything without the res: prefix, matched without case, comes back as its UTF-8 text
    // unchanged.
    if (address.size() < kEnginePrefix.size() || g_ascii_strncasecmp(address.data(), kEnginePrefix.data(), 4) != 0)
        return text::FromUtf8(address);
    std::string decoded;
    std::string_view rest = address.substr(kEnginePrefix.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Only a percent followed by two hex digits is decoded; any other percent stays as it is,
        // so "%zz" passes through.
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            i += 2;
        } else {
            decoded += rest[i];
        }
    }
    return WIDE("res:") + text::FromUtf8(decoded);
}

WString ProgramAddress(WStringView engineAddress) {
    // Wide text without the res scheme is returned as it is, with no UTF-8 round trip.
    if (!HasResourceScheme(engineAddress)) return WString(engineAddress);
    return ProgramAddress(text::ToUtf8(engineAddress).c_str());
}

}  // namespace platform::desktop
