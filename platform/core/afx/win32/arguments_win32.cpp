// The process arguments as UTF-16: the program's own command line split by the shell's
// rules, or a vector the caller set. Parsers keep pointers into these strings for the life of
// the process, so a vector once handed out is never freed, even if set again.
#include <deque>
#include <string>
#include <vector>

#include "afx/app.h"

namespace {

struct ArgumentVector {
    std::vector<WString> texts;
    std::vector<const WCHAR*> pointers;  // null-terminated, as the runtime's argv
};

std::deque<ArgumentVector>& Generations() {
    static std::deque<ArgumentVector> generations;  // a deque never moves its elements
    return generations;
}
const ArgumentVector* current = nullptr;

void Keep(std::vector<WString> texts) {
    ArgumentVector& kept = Generations().emplace_back();
    kept.texts = std::move(texts);
    for (const auto& t : kept.texts) kept.pointers.push_back(t.c_str());
    kept.pointers.push_back(nullptr);
    current = &kept;
}

const ArgumentVector& Current() {
    if (!current) {
        std::vector<WString> texts;
        int count = 0;
        if (LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count)) {
            for (int i = 0; i < count; ++i) texts.emplace_back(split[i]);
            LocalFree(split);
        }
        Keep(std::move(texts));
    }
    return *current;
}

WString FromUtf8(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 1) return {};
    WString wide(static_cast<std::size_t>(length), WIDE('\0'));
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

}  // namespace

void AfxSetArguments(int argc, char** argv) {
    std::vector<WString> texts;
    for (int i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i) texts.push_back(FromUtf8(argv[i]));
    Keep(std::move(texts));
}

int AfxGetArgc() { return static_cast<int>(Current().texts.size()); }

const WCHAR* const* AfxGetArgv() { return Current().pointers.data(); }
