/*
 * Builds a JavaScript call that reads the page's document into a plain object, then turns the
 * object the engine returns into DocumentData. The script sets a property only when its bit is in
 * the mask, and DocumentFromValue reads only the parts whose bits it is given, so both should
 * receive the same fields. Frames are handled recursively on both sides with that same mask. A
 * frame the script recorded as null becomes an empty entry, so entries stay in step with the
 * page's iframes.
 */
#include "document_reader.h"

#include "crt/crt.h"
#include "gobject_ptr.h"
#include "packed_scripts.h"
#include "resource_scheme.h"

namespace platform::desktop {
namespace {

// Frames are the iframes below the body, in document order (frames of a frameset are not
// followed); a frame of another origin throws on access and is recorded as null.
constexpr char kReadFunction[] = R"JS((function (fields, packScripts) {
  var read = function (doc) {
    var record = {url: String(doc.URL), title: String(doc.title), hasBody: !!doc.body};
    if (fields & 2) {
      record.compatMode = doc.compatMode;
      record.doctype = doc.doctype ? doc.doctype.name : null;
    }
    if (fields & 4) record.scripts = packScripts(doc.scripts);
    if (fields & 8) record.body = doc.body ? doc.body.innerHTML : null;
    if (fields & 16) {
      record.frames = [];
      var frames = doc.querySelectorAll('body iframe');
      for (var j = 0; j < frames.length; ++j) {
        var inner = null;
        try {
          inner = frames[j].contentDocument ? read(frames[j].contentDocument) : null;
        } catch (e) {
          inner = null;
        }
        record.frames.push(inner);
      }
    }
    return record;
  };
  return read(document);
}))JS";

// jsc_value_object_get_property returns a new reference, which is adopted here so it is released
// along with the pointer.
GObjectPtr<JSCValue> Property(JSCValue* object, const char* name) {
    return GObjectPtr<JSCValue>::Adopt(jsc_value_object_get_property(object, name));
}

// A missing pointer, JS null and JS undefined all count as absent, so a missing property and one
// set to null read the same.
bool IsAbsent(JSCValue* value) { return !value || jsc_value_is_null(value) || jsc_value_is_undefined(value); }

// An absent value reads as an empty string, so "" and absent look alike here; OptionalString is
// used where the difference matters.
WString StringOf(JSCValue* value) {
    if (IsAbsent(value)) return {};
    GCharPtr text(jsc_value_to_string(value));
    return text ? text::FromUtf8(text.get()) : WString();
}

std::optional<WString> OptionalString(JSCValue* object, const char* name) {
    auto value = Property(object, name);
    if (IsAbsent(value.get())) return std::nullopt;
    return StringOf(value.get());
}

// Calls each(item) for the items of an array property (absent array: no calls).
template <class Each>
void ForEachItem(JSCValue* object, const char* name, Each each) {
    auto array = Property(object, name);
    if (IsAbsent(array.get()) || !jsc_value_is_array(array.get())) return;
    auto length = Property(array.get(), "length");
    int count = length ? jsc_value_to_int32(length.get()) : 0;
    // Items are visited in index order, and a null item (for example a frame of another origin) is
    // still passed to each.
    for (int i = 0; i < count; ++i) {
        auto item = GObjectPtr<JSCValue>::Adopt(jsc_value_object_get_property_at_index(array.get(), static_cast<guint>(i)));
        each(item.get());
    }
}

}  // namespace

// The mask is cut to kDocAll before it goes into the script. The packing function is passed as the
// second argument, so the result is a single call expression for the engine to evaluate.
std::string DocumentReadScript(unsigned fields) {
    return std::string(kReadFunction) + "(" + std::to_string(fields & kDocAll) + ", " + kPackScriptsFunction + ")";
}

std::optional<DocumentData> DocumentFromValue(JSCValue* value, unsigned fields) {
    // Anything that is not an object, including the null recorded for an inaccessible frame, gives
    // nullopt.
    if (IsAbsent(value) || !jsc_value_is_object(value)) return std::nullopt;
    DocumentData document;
    document.url = ProgramAddress(StringOf(Property(value, "url").get()));
    document.title = StringOf(Property(value, "title").get());
    auto hasBody = Property(value, "hasBody");
    // Only a real JS boolean true sets hasBody; any other value reads as false.
    document.hasBody = hasBody && jsc_value_is_boolean(hasBody.get()) && jsc_value_to_boolean(hasBody.get());
    if (fields & kDocModes) {
        document.compatMode = OptionalString(value, "compatMode");
        document.doctype = OptionalString(value, "doctype");
        // This engine has no document modes; documentMode stays absent.
    }
    if (fields & kDocScripts) {
        // A document whose scripts cannot be unpacked is not taken for one without scripts.
        std::optional<std::vector<ScriptData>> scripts = UnpackScripts(StringOf(Property(value, "scripts").get()));
        // Inside a frame, this empties only that frame's entry, not the whole page.
        if (!scripts) return std::nullopt;
        for (ScriptData& script : *scripts) document.scripts.emplace_back(std::move(script));
    }
    if (fields & kDocBody) document.bodyHtml = OptionalString(value, "body");
    if (fields & kDocFrames) {
        // Each frame is read with the same mask, so nested frames are read to any depth the script
        // reached.
        ForEachItem(value, "frames", [&](JSCValue* item) { document.frames.push_back(DocumentFromValue(item, fields)); });
    }
    return document;
}

}  // namespace platform::desktop
