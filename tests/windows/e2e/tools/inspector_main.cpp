// window_inspector: reads and drives another program's windows from outside, as a user or
// an accessibility tool would, and reads files' version blocks. One JSON object per line.
//   window_inspector windows <exe name>
//   window_inspector click <exe name> <dialog caption> <button id>
//   window_inspector command <exe name> <window caption> <command id>
//   window_inspector close <exe name> <window caption>
//   window_inspector type <exe name> <combo box id> <text>
//   window_inspector version <file>
// Exit code 0 when the command did what it says, 1 when its target was not found, 2 on a
// wrong command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "inspector_text.h"
#include "inspector_version.h"
#include "inspector_windows.h"

namespace {

int Usage() {
    std::fputs("usage: window_inspector windows|click|command|close|type|version ...\n", stderr);
    return 2;
}

bool ParseNumber(const wchar_t* text, int& number) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(text, &end, 0);
    if (end == text || *end != L'\0') return false;
    number = static_cast<int>(value);
    return true;
}

int Outcome(bool done, const char* kind) {
    JsonLine(kind).Flag("done", done).Print();
    return done ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return Usage();
    const std::wstring command = argv[1];
    const std::wstring target = argv[2];
    int number = 0;
    if (command == L"windows" && argc == 3) {
        PrintWindows(target);
        return 0;
    }
    if (command == L"click" && argc == 5 && ParseNumber(argv[4], number)) {
        return Outcome(ClickDialogButton(target, argv[3], number), "click");
    }
    if (command == L"command" && argc == 5 && ParseNumber(argv[4], number)) {
        return Outcome(SendCommand(target, argv[3], number), "command");
    }
    if (command == L"close" && argc == 4) return Outcome(CloseWindowCaptioned(target, argv[3]), "close");
    if (command == L"type" && argc == 5 && ParseNumber(argv[3], number)) {
        return Outcome(TypeIntoComboBox(target, number, argv[4]), "type");
    }
    if (command == L"version" && argc == 3) return Outcome(PrintVersionBlock(target), "version");
    return Usage();
}
