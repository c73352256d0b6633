#include "layer/resource_address.h"

#include "crt/crt.h"
#include "win32/api.h"
#include "win32/constants.h"

namespace platform {
namespace {

constexpr WStringView kScheme = WIDE("res://");
constexpr WORD kHtmlType = 23;

WCHAR LowerAscii(WCHAR c) { return c >= WIDE('A') && c <= WIDE('Z') ? static_cast<WCHAR>(c - WIDE('A') + WIDE('a')) : c; }

bool SameIgnoringAsciiCase(WStringView a, WStringView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

int HexValue(WCHAR c) {
    if (c >= WIDE('0') && c <= WIDE('9')) return c - WIDE('0');
    if (c >= WIDE('a') && c <= WIDE('f')) return c - WIDE('a') + 10;
    if (c >= WIDE('A') && c <= WIDE('F')) return c - WIDE('A') + 10;
    return -1;
}

// %XX sequences are UTF-8 bytes; other characters stay as they are.
WString PercentDecoded(WStringView text) {
    WString out;
    std::string bytes;
    // Escaped bytes are gathered until a plain character or the end, so a sequence such as %C3%A9
    // is decoded as one UTF-8 character rather than byte by byte.
    auto flush = [&] {
        if (!bytes.empty()) out += text::FromUtf8(bytes);
        bytes.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' needs two hex digits after it: "%2F" becomes byte 0x2F, while "%2" at the end or
        // "%zz" stays as written.
        if (text[i] == WIDE('%') && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
            continue;
        }
        flush();
        out += text[i];
    }
    flush();
    return out;
}

// "142" or "#142" as a number; anything else is a name.
std::optional<WORD> NumberOf(WStringView part) {
    if (!part.empty() && part.front() == WIDE('#')) part.remove_prefix(1);
    // At most five digits, so the sum cannot wrap; "70000" passes this check but exceeds 0xFFFF
    // below and is used as a name.
    if (part.empty() || part.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (WCHAR c : part) {
        if (c < WIDE('0') || c > WIDE('9')) return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - WIDE('0'));
    }
    if (value > 0xFFFF) return std::nullopt;
    return static_cast<WORD>(value);
}

bool NamesThisProgram(WStringView module) {
    WCHAR path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH or more means the path was cut short, so no module name matches it.
    if (length == 0 || length >= MAX_PATH) return false;
    WStringView own(path, length);
    if (SameIgnoringAsciiCase(module, own)) return true;
    std::size_t slash = own.find_last_of(WIDE("\\/"));
    // The module may be given as the full path or just the file name, each compared ignoring ASCII
    // case.
    return slash != WStringView::npos && SameIgnoringAsciiCase(module, own.substr(slash + 1));
}

}  // namespace

bool IsResourceAddress(WStringView address) {
    return address.size() >= kScheme.size() && SameIgnoringAsciiCase(address.substr(0, kScheme.size()), kScheme);
}

std::optional<ResourceAtAddress> LoadResourceAtAddress(WStringView address) {
    if (!IsResourceAddress(address)) return std::nullopt;
    WStringView rest = address.substr(kScheme.size());
    if (std::size_t query = rest.find(WIDE('?')); query != WStringView::npos) rest = rest.substr(0, query);
    // A "#" that starts a part is a number ("#23"); any other starts the fragment.
    for (std::size_t hash = rest.find(WIDE('#')); hash != WStringView::npos; hash = rest.find(WIDE('#'), hash + 1))
        if (hash == 0 || rest[hash - 1] != WIDE('/')) {
            rest = rest.substr(0, hash);
            break;
        }
    std::size_t last = rest.rfind(WIDE('/'));
    // An id must follow a slash that is neither the first nor the last character: "app.exe/" and
    // "/101" are refused.
    if (last == WStringView::npos || last == 0 || last + 1 == rest.size()) return std::nullopt;
    WString id = PercentDecoded(rest.substr(last + 1));
    WStringView front = rest.substr(0, last);
    WString type;
    WString module;
    // A module path holds backslashes only, so a slash before the id separates the type.
    if (std::size_t slash = front.rfind(WIDE('/')); slash != WStringView::npos) {
        module = PercentDecoded(front.substr(0, slash));
        type = PercentDecoded(front.substr(slash + 1));
        if (type.empty()) return std::nullopt;
    } else {
        module = PercentDecoded(front);
    }
    if (module.empty() || !NamesThisProgram(module)) return std::nullopt;

    std::optional<WORD> typeNumber = type.empty() ? std::optional<WORD>(kHtmlType) : NumberOf(type);
    std::optional<WORD> idNumber = NumberOf(id);
    // Numbers go through MAKEINTRESOURCEW; names point into type and id, which live until this
    // function returns.
    LPCWSTR typeName = typeNumber ? MAKEINTRESOURCEW(*typeNumber) : type.c_str();
    LPCWSTR idName = idNumber ? MAKEINTRESOURCEW(*idNumber) : id.c_str();
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, idName, typeName);
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(self, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    DWORD size = SizeofResource(self, found);
    // A resource of size zero gives empty data; bytes are required only when there is something to
    // copy.
    if (!bytes && size) return std::nullopt;
    ResourceAtAddress result;
    result.data.assign(bytes, bytes + size);
    result.mimeType = typeNumber == kHtmlType ? "text/html" : "application/octet-stream";
    return result;
}

}  // namespace platform
