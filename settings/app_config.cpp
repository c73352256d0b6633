/*
 * Keeps the program's settings in the CWinApp profile. Getters read section "Features" on every
 * call. Add and Remove read the whole bookmark text, let the bookmark_encoding functions decide
 * the new text, and write it back in one call. With a null app, getters return empty text and
 * changes return false without writing.
 */
#include "settings/app_config.h"

CCorvaleAppConfig& CCorvaleAppConfig::Instance() {
    // A function-local static is made exactly once even when threads race for it, and is
    // destroyed at process exit.
    static CCorvaleAppConfig instance(AfxGetApp());
    return instance;
}

CCorvaleAppConfig::CCorvaleAppConfig(CWinApp* application) : app(application) {}

CCorvaleAppConfig::~CCorvaleAppConfig() = default;

WString CCorvaleAppConfig::GetBookmarksText() const {
    if (app == nullptr) return {};
    // A missing key reads as the empty default, so no bookmarks and no bookmark text are the same
    // thing.
    return app->GetProfileStringW(kFeaturesSection, kBookmarksKey, WIDE(""));
}

WString CCorvaleAppConfig::GetProxy() const {
    if (app == nullptr) return {};
    return app->GetProfileStringW(kFeaturesSection, kProxyKey, WIDE(""));
}

BookmarkList CCorvaleAppConfig::GetBookmarks() const { return ParseBookmarkList(GetBookmarksText()); }

bool CCorvaleAppConfig::AddBookmark(const WString& name, const WString& url) {
    if (app == nullptr) return false;
    const std::optional<WString> updated = AddBookmarkToText(GetBookmarksText(), name, url);
    if (!updated) return false;
    // Reached only when the text changed; the BOOL from the write becomes the result.
    return app->WriteProfileStringW(kFeaturesSection, kBookmarksKey, updated->c_str()) != FALSE;
}

bool CCorvaleAppConfig::RemoveBookmark(const WString& name, const WString& url) {
    if (app == nullptr) return false;
    const std::optional<WString> updated = RemoveBookmarkFromText(GetBookmarksText(), name, url);
    if (!updated) return false;
    return app->WriteProfileStringW(kFeaturesSection, kBookmarksKey, updated->c_str()) != FALSE;
}
