// Output of the window inspector: one JSON object per line, pure ASCII, so that the test
// driver reads every line with json.loads whatever the texts hold.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// A JSON string literal of UTF-16 text (non-ASCII as \uXXXX escapes).
std::string JsonString(const std::wstring& text);

// One output line built field by field, in the order the fields are added.
class JsonLine {
public:
    explicit JsonLine(const char* kind);
    JsonLine& Text(const char* name, const std::wstring& value);
    JsonLine& Number(const char* name, long long value);
    JsonLine& Handle(const char* name, HWND window);
    JsonLine& Flag(const char* name, bool value);
    JsonLine& Numbers(const char* name, const std::vector<long long>& values);
    // The finished line, with its line end.
    std::string Finish() const;
    // Writes the line to standard output and flushes it.
    void Print();

private:
    void Name(const char* name);
    std::string line_;
};

// A window's text: a top-level window's caption, a static's or a button's text.
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
