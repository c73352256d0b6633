// A file's version block as another program reads it: GetFileVersionInfoW and
// VerQueryValueW.
#pragma once

#include <string>

// Prints the fixed part ("fixed"), the translation table ("translation") and the strings
// of each translation's block that the program and its installers read ("string", one line
// per name present). False when the file has no version block.
bool PrintVersionBlock(const std::wstring& file);
