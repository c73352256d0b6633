/*
 * Sorts command-line arguments case-insensitively: four flags set fields, a plain argument after
 * /URL becomes startUrl, and anything else goes to the base parser.
 */
#include "app/command_line.h"

#include "crt/crt.h"

CCmdLineParams::~CCmdLineParams() = default;

void CCmdLineParams::ParseParam(const WCHAR* param, BOOL isFlag, BOOL isLast) {
    if (param == nullptr) return;
    if (isFlag) {
        if (_wcsicmp(param, WIDE("URL")) == 0) {
            urlExpected = 1;
        } else if (_wcsicmp(param, WIDE("k")) == 0) {
            fullScreen = true;
        } else if (_wcsicmp(param, WIDE("logs")) == 0) {
            enableLogging = true;
        } else if (_wcsicmp(param, WIDE("commit")) == 0) {
            registerSystemWide = true;
        } else {
            // Only an unrecognised flag clears urlExpected; after /URL each later plain argument
            // replaces startUrl.
            urlExpected = 0;
            CCommandLineInfo::ParseParam(param, isFlag, isLast);
        }
        return;
    }
    if (urlExpected == 1) {
        startUrl = param;
        return;
    }
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
}
