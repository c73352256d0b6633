#include "inspector_version.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "inspector_text.h"

namespace {

constexpr const wchar_t* kStringNames[] = {
    L"CompanyName",     L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
    L"OriginalFilename", L"ProductName",    L"ProductVersion", L"Comments",  L"AuxInfo",
};

std::wstring Hex4(unsigned value) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%04X", value & 0xFFFFu);
    return text;
}

std::wstring DottedVersion(DWORD high, DWORD low) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%u.%u.%u.%u", HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
    return text;
}

}  // namespace

bool PrintVersionBlock(const std::wstring& file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return false;

    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        JsonLine("fixed")
            .Number("signature", fixed->dwSignature)
            .Text("file_version", DottedVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS))
            .Text("product_version", DottedVersion(fixed->dwProductVersionMS, fixed->dwProductVersionLS))
            .Number("flags_mask", fixed->dwFileFlagsMask)
            .Number("flags", fixed->dwFileFlags)
            .Number("os", fixed->dwFileOS)
            .Number("type", fixed->dwFileType)
            .Number("subtype", fixed->dwFileSubtype)
            .Print();
    }

    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length)) return true;
    const auto* entries = static_cast<const WORD*>(value);
    for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) {
        const std::wstring blockName = Hex4(entries[i]) + Hex4(entries[i + 1]);
        JsonLine("translation").Text("block", blockName).Print();
        for (const wchar_t* name : kStringNames) {
            const std::wstring path = L"\\StringFileInfo\\" + blockName + L"\\" + name;
            if (!VerQueryValueW(block.data(), path.c_str(), &value, &length)) continue;
            JsonLine("string")
                .Text("block", blockName)
                .Text("name", name)
                .Text("value", static_cast<const wchar_t*>(value))
                .Print();
        }
    }
    return true;
}
