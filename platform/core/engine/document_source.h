// What the document objects of a control share: where a document is read from (the engine,
// the page it was made for, and for a frame's document its place among the frames).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/browser_control.h"
#include "ole/bstr_out.h"
#include "ole/com_object.h"

namespace platform {

// Reads one document of the engine, if the control still shows the page it was made for.
class DocumentSource {
public:
    explicit DocumentSource(std::shared_ptr<EngineLink> link)
        : link_(std::move(link)), generation_(link_->generation) {}

    // The document of the index-th iframe of this document.
    DocumentSource Frame(std::size_t index) const {
        DocumentSource frame = *this;
        frame.framePath_.push_back(index);
        return frame;
    }
    bool IsFrame() const { return !framePath_.empty(); }

    // Absent when the page has gone, or when the frame is not there or not readable.
    std::optional<DocumentData> Read(unsigned fields) const {
        Engine* engine = Current();
        if (!engine) return std::nullopt;
        std::optional<DocumentData> document = engine->ReadDocument(IsFrame() ? fields | kDocFrames : fields);
        for (std::size_t index : framePath_) {
            if (!document || index >= document->frames.size() || !document->frames[index]) return std::nullopt;
            std::optional<DocumentData> frame = std::move(document->frames[index]);
            document = std::move(frame);
        }
        return document;
    }
    // The engine while the page is shown, else null.
    Engine* Current() const { return link_->engine && link_->generation == generation_ ? link_->engine : nullptr; }

private:
    std::shared_ptr<EngineLink> link_;
    unsigned generation_;
    std::vector<std::size_t> framePath_;  // iframe positions from the top-level document down
};

// The document object of a source: the top-level one also offers the command target that
// registers console receivers (with receivers, the set of its own); a frame's document
// (receivers null) does not.
CComPtr<IDispatch> CreateDocumentObject(DocumentSource source, std::shared_ptr<ConsoleReceiverSet> receivers);

// The elements the document objects hand out.
CComPtr<IHTMLLocation> CreateLocation(WString url);
CComPtr<IHTMLElement> CreateBodyElement(DocumentSource source);
CComPtr<IHTMLDOMNode> CreateDoctypeNode(DocumentSource source);
// The document's script elements as they are now (absent item: not a script element).
CComPtr<IHTMLElementCollection> CreateScriptCollection(DocumentSource source,
                                                       const std::vector<std::optional<ScriptData>>& scripts);

}  // namespace platform
