/*
 * Builds the bookmarks page's table markup from a list; each entry is escaped once, and the same
 * escaped name and url fill its link and both of its buttons' attributes.
 */
#include "bookmarks/bookmarks_page.h"

#include "crt/html_escape.h"

namespace bookmarks {

WString BookmarksTableMarkup(const BookmarkList& list) {
    WString markup = WIDE("<table style=\"width:100%\">");
    for (const Bookmark& bookmark : list) {
        // Escaping before the attributes are built keeps a quote in a url from ending the url
        // attribute early.
        const WString url = text::EscapeHtml(bookmark.url);
        const WString name = text::EscapeHtml(bookmark.name);
        markup += WIDE("<tr><td>\t\t\t<a href=\"") + url + WIDE("\">") + name + WIDE("</a>&nbsp;\t\t\t<button id=\"") + kEditButtonId +
                  WIDE("\"   type=\"button\" url=\"") + url + WIDE("\" name=\"") + name + WIDE("\">Edit</button>&nbsp;\t\t\t<button id=\"") +
                  kDeleteButtonId + WIDE("\" type=\"button\" url=\"") + url + WIDE("\" name=\"") + name +
                  WIDE("\">Delete</button>\t\t\t</td></tr>");
    }
    markup += WIDE("</table>");
    return markup;
}

}  // namespace bookmarks
