#include "inspector_text.h"

#include <cstdio>

std::string JsonString(const std::wstring& text) {
    std::string out = "\"";
    for (wchar_t c : text) {
        switch (c) {
            case L'"': out += "\\\""; break;
            case L'\\': out += "\\\\"; break;
            case L'\n': out += "\\n"; break;
            case L'\r': out += "\\r"; break;
            case L'\t': out += "\\t"; break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    out += static_cast<char>(c);
                } else {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c) & 0xFFFFu);
                    out += escape;
                }
        }
    }
    return out + "\"";
}

JsonLine::JsonLine(const char* kind) : line_("{\"kind\": ") {
    line_ += JsonString(std::wstring(kind, kind + std::char_traits<char>::length(kind)));
}

void JsonLine::Name(const char* name) {
    line_ += ", \"";
    line_ += name;
    line_ += "\": ";
}

JsonLine& JsonLine::Text(const char* name, const std::wstring& value) {
    Name(name);
    line_ += JsonString(value);
    return *this;
}

JsonLine& JsonLine::Number(const char* name, long long value) {
    Name(name);
    line_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::Handle(const char* name, HWND window) {
    return Number(name, static_cast<long long>(reinterpret_cast<UINT_PTR>(window)));
}

JsonLine& JsonLine::Flag(const char* name, bool value) {
    Name(name);
    line_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::Numbers(const char* name, const std::vector<long long>& values) {
    Name(name);
    line_ += "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) line_ += ", ";
        line_ += std::to_string(values[i]);
    }
    line_ += "]";
    return *this;
}

std::string JsonLine::Finish() const { return line_ + "}\n"; }

void JsonLine::Print() {
    std::fputs(Finish().c_str(), stdout);
    std::fflush(stdout);
}

std::wstring WindowText(HWND window) {
    // Asked with a time limit: a program that is starting or busy does not answer its
    // messages, and GetWindowTextLength would wait for it without end. An unanswered
    // window reads as empty text; the tests ask again.
    constexpr UINT kFlags = SMTO_ABORTIFHUNG | SMTO_BLOCK;
    constexpr UINT kMilliseconds = 1000;
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, kFlags, kMilliseconds, &length) || length == 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), kFlags,
                             kMilliseconds, &copied)) {
        return {};
    }
    text.resize(copied < text.size() ? static_cast<size_t>(copied) : 0);
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}
