// The resource script of the program's registered resources, with the files it names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "win32/types.h"

namespace rc {

struct ScriptFile {
    std::string name;  // beside the script
    std::vector<BYTE> data;
};

struct ResourceScript {
    std::string text;
    std::vector<ScriptFile> files;
};

// Every dialog and menu template, string, icon, version block and other resource of a
// numeric type that this process has registered, and the application manifest for the
// processor architecture ("x86", "amd64" or "*"). Throws ScriptError for a resource a
// script cannot express, so that nothing is silently left out.
ResourceScript ProgramResourceScript(const std::string& processorArchitecture);

// Writes the script as scriptName into folder (created when missing) with its files.
void WriteResourceScript(const ResourceScript& script, const std::filesystem::path& folder,
                         const std::string& scriptName);

}  // namespace rc
