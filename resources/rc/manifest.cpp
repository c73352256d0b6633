/*
 * Maps a compiler target name to the manifest's processor architecture, and writes the fixed
 * application manifest around that name. ProgramResourceScript uses the mapping to validate its
 * argument and uses the text as the manifest file; rc_tool uses the mapping to read its command
 * line.
 */
#include "resources/rc/manifest.h"

namespace rc {

// Accepts both target names and manifest names. Anything else yields an empty string, which
// rc_tool rejects and which ProgramResourceScript's equality check also refuses.
std::string ProcessorArchitecture(const std::string& target) {
    if (target == "i686" || target == "x86") return "x86";
    if (target == "x86_64" || target == "amd64") return "amd64";
    if (target == "*") return "*";
    return "";
}

// Only the architecture varies. The line ends are literal CRLF pairs, and WriteResourceScript
// writes them unchanged in binary mode.
std::string ManifestText(const std::string& processorArchitecture) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
           "  <dependency>\r\n"
           "    <dependentAssembly>\r\n"
           "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"\r\n"
           "                        processorArchitecture=\"" + processorArchitecture +
           "\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>\r\n"
           "    </dependentAssembly>\r\n"
           "  </dependency>\r\n"
           "  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\r\n"
           "    <security>\r\n"
           "      <requestedPrivileges>\r\n"
           "        <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>\r\n"
           "      </requestedPrivileges>\r\n"
           "    </security>\r\n"
           "  </trustInfo>\r\n"
           "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\r\n"
           "    <windowsSettings>\r\n"
           "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>\r\n"
           "    </windowsSettings>\r\n"
           "  </application>\r\n"
           "</assembly>\r\n";
}

}  // namespace rc
