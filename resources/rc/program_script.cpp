/*
 * Turns everything the process registered into one resource script. It collects raw resources by
 * numeric type, then emits dialog and menu templates, string tables, icons, version blocks, the
 * remaining types as file references, and the application manifest. Each specialised pass erases
 * its types from the map, so the final generic pass sees only what is left.
 */
#include "resources/rc/program_script.h"

#include <fstream>
#include <map>

#include "layer/resources_table.h"
#include "resources/rc/icon_file.h"
#include "resources/rc/manifest.h"
#include "resources/rc/script_text.h"
#include "resources/rc/statements.h"
#include "win32/constants.h"
#include "win32/templates.h"

namespace rc {
namespace {

// Dialog and menu templates are registered without a language; the program's are U.S. English.
constexpr WORD kTemplateLanguage = 0x0409;
// Standard numeric type ids: RT_ICON, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_HTML and
// RT_MANIFEST.
constexpr WORD kIcon = 3, kString = 6, kGroupIcon = 14, kVersion = 16, kHtml = 23, kManifest = 24;
constexpr WORD kManifestId = 1;  // the process's own manifest

struct Registered {
    WORD id;
    WORD language;
    std::vector<BYTE> data;
};

ResourceKey NumberKey(WORD number) {
    ResourceKey key;
    key.number = number;
    return key;
}

// The registry offers no listing, so every numeric type and id is asked for; the registry
// is small and this runs once per build.
std::map<WORD, std::vector<Registered>> RegisteredByType() {
    std::map<WORD, std::vector<Registered>> byType;
    // Type 0 is never asked for. Ids are probed only for types where FirstRegisteredResource finds
    // something, which keeps the nested 65535-by-65535 scan to the types present.
    for (DWORD type = 1; type <= 0xFFFF; ++type) {
        const ResourceKey typeKey = NumberKey(static_cast<WORD>(type));
        if (!FirstRegisteredResource(typeKey)) continue;
        for (DWORD id = 1; id <= 0xFFFF; ++id) {
            const ResourceObject* r = FindRegisteredResource(typeKey, NumberKey(static_cast<WORD>(id)));
            if (r) byType[static_cast<WORD>(type)].push_back({r->id, r->language, *r->data});
        }
    }
    return byType;
}

std::string FileExtension(WORD type) { return type == kHtml ? ".html" : ".bin"; }

class ScriptBuilder {
public:
    void Add(WORD language, const std::string& statement) {
        // Every statement carries its own LANGUAGE line, so none inherits the language of the
        // statement before it.
        script_.text += "\n" + LanguageStatement(language) + statement;
    }
    void AddFile(std::string name, std::vector<BYTE> data) {
        script_.files.push_back({std::move(name), std::move(data)});
    }
    ResourceScript Take() { return std::move(script_); }

private:
    ResourceScript script_;
};

void AddTemplates(ScriptBuilder& builder) {
    // Probing ids 1 to 65535 in turn writes dialogs, then menus, each in ascending id order.
    for (DWORD id = 1; id <= 0xFFFF; ++id)
        if (const DialogTemplate* dialog = FindDialogTemplate(static_cast<WORD>(id)))
            builder.Add(kTemplateLanguage, DialogStatement(static_cast<WORD>(id), *dialog));
    for (DWORD id = 1; id <= 0xFFFF; ++id)
        if (const auto* bar = FindMenuTemplate(static_cast<WORD>(id)))
            builder.Add(kTemplateLanguage, MenuStatement(static_cast<WORD>(id), *bar));
}

// The index holds pointers into byType's icon vector. Looking up or inserting other keys of a
// std::map leaves that vector in place, so the pointers stay valid.
void AddIcons(ScriptBuilder& builder, std::map<WORD, std::vector<Registered>>& byType) {
    std::map<WORD, const Registered*> images;
    for (const Registered& image : byType[kIcon]) images[image.id] = &image;
    for (const Registered& group : byType[kGroupIcon]) {
        std::vector<std::vector<BYTE>> groupImages;
        // All of a group's image ids are looked up before the builder is touched, so a missing
        // image throws before anything is added for that group.
        for (WORD imageId : ImagesOfGroup(group.data)) {
            auto found = images.find(imageId);
            if (found == images.end())
                throw ScriptError("icon group " + std::to_string(group.id) + " names a missing image");
            groupImages.push_back(found->second->data);
        }
        // An image id can serve only one group: once the first group erases it, a second group
        // naming it throws.
        for (WORD imageId : ImagesOfGroup(group.data)) images.erase(imageId);
        const std::string name = "icon_" + std::to_string(group.id) + ".ico";
        builder.AddFile(name, IconFileFromGroup(group.data, groupImages));
        builder.Add(group.language, IconStatement(group.id, name));
    }
    // An image outside any group is an icon of its own, as the icon loader takes it.
    for (const auto& [id, image] : images) {
        const std::string name = "icon_" + std::to_string(id) + ".ico";
        builder.AddFile(name, IconFileFromImage(image->data));
        builder.Add(image->language, IconStatement(id, name));
    }
    // Erased so that the generic pass does not write icons again as raw files.
    byType.erase(kIcon);
    byType.erase(kGroupIcon);
}

}  // namespace

ResourceScript ProgramResourceScript(const std::string& processorArchitecture) {
    // Only names that the mapping returns unchanged pass, namely x86, amd64 and *. For example,
    // i686 maps to x86 and is refused here.
    if (ProcessorArchitecture(processorArchitecture) != processorArchitecture)
        throw ScriptError("unknown processor architecture \"" + processorArchitecture + "\"");
    auto byType = RegisteredByType();
    if (byType.count(kManifest))
        throw ScriptError("a registered manifest; the script writes the application manifest itself");

    ScriptBuilder builder;
    AddTemplates(builder);
    // Each registered block becomes its own STRINGTABLE, with string ids derived from the block
    // id.
    for (const Registered& block : byType[kString])
        builder.Add(block.language, StringTableStatement(StringsOfBlock(block.id, block.data)));
    byType.erase(kString);
    AddIcons(builder, byType);
    for (const Registered& version : byType[kVersion])
        builder.Add(version.language, VersionStatement(version.id, version.data));
    byType.erase(kVersion);
    // The remaining types are written in ascending type order as raw files. For example, type 23
    // with id 5 becomes resource_23_5.html.
    for (auto& [type, resources] : byType) {
        for (Registered& r : resources) {
            const std::string name =
                "resource_" + std::to_string(type) + "_" + std::to_string(r.id) + FileExtension(type);
            builder.Add(r.language, FileStatement(r.id, type, name));
            builder.AddFile(name, std::move(r.data));
        }
    }
    const std::string manifestName = "application.manifest";
    const std::string manifest = ManifestText(processorArchitecture);
    builder.AddFile(manifestName, std::vector<BYTE>(manifest.begin(), manifest.end()));
    // Language 0 is written as LANGUAGE 0x0, 0x0.
    builder.Add(0, FileStatement(kManifestId, kManifest, manifestName));

    ResourceScript script = builder.Take();
    script.text = "// The program's resources, written at build time from the resources it registers.\n"
                  "// Generated: edit resources/*.cpp instead.\n"
                  "#pragma code_page(65001)\n" +
                  script.text;
    return script;
}

void WriteResourceScript(const ResourceScript& script, const std::filesystem::path& folder,
                         const std::string& scriptName) {
    std::filesystem::create_directories(folder);
    // The stream state is checked after close, which catches a failed open, write or flush alike.
    auto write = [&](const std::string& name, const char* data, std::size_t size) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(data, static_cast<std::streamsize>(size));
        out.close();
        if (!out) throw ScriptError("cannot write " + (folder / name).string());
    };
    for (const ScriptFile& file : script.files)
        write(file.name, reinterpret_cast<const char*>(file.data.data()), file.data.size());
    write(scriptName, script.text.data(), script.text.size());
}

}  // namespace rc
