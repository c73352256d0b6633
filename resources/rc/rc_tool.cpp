// pelmarin-rc: writes the resource script of the Windows build from the resources the
// program registers, so that the two cannot drift apart.
//   pelmarin-rc --arch x86|amd64|*|i686|x86_64 --out <folder>
// writes <folder>/Pelmarin.rc and the files it names (icons, HTML pages, the manifest).
#include <cstdio>
#include <cstring>
#include <string>

#include "resources/rc/manifest.h"
#include "resources/rc/program_script.h"
#include "resources/rc/script_text.h"

int main(int argc, char** argv) {
    std::string arch, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--arch") == 0) arch = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    }
    const std::string processor = rc::ProcessorArchitecture(arch);
    if (processor.empty() || out.empty() || argc != 5) {
        std::fprintf(stderr, "usage: pelmarin-rc --arch x86|amd64|*|i686|x86_64 --out <folder>\n");
        return 2;
    }
    try {
        rc::WriteResourceScript(rc::ProgramResourceScript(processor), out, "Pelmarin.rc");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelmarin-rc: %s\n", e.what());
        return 1;
    }
    return 0;
}
