// Menu 140, the main window's menu bar. The shortcut texts after the tab are shown only.
#include "win32/templates.h"

namespace {
// Builds menu 140 once at static initialization and registers it; MenuStatement later writes it
// back out as nested POPUP and MENUITEM statements.
const bool registered = [] {
    // A plain command is not a separator and has no children, so AppendMenuItems writes it as
    // MENUITEM text, id.
    auto command = [](WString text, UINT id) { return MenuTemplateItem{std::move(text), id, false, {}}; };
    // AppendMenuItems tests the separator flag first, so this item's empty text and zero id are
    // never written.
    MenuTemplateItem separator{WIDE(""), 0, true, {}};
    // Entries with children become POPUPs. Refresh has an empty child list, so it sits on the bar
    // itself as a command. The tab inside the View texts leaves QuoteText as \t.
    std::vector<MenuTemplateItem> bar{
        {WIDE("File"), 0, false,
         {command(WIDE("Internet options"), 32774), command(WIDE("Add to bookmarks"), 32771), command(WIDE("Bookmarks..."), 32772),
          command(WIDE("Proxy settings..."), 32775), command(WIDE("Clear cache"), 32792), separator, command(WIDE("Logging"), 32776),
          command(WIDE("Open logs folder"), 32777), separator, command(WIDE("Exit"), 32773)}},
        {WIDE("View"), 0, false,
         {command(WIDE("Actual Size\tCtrl+0"), 32791), command(WIDE("Zoom In\tCtrl+="), 32789),
          command(WIDE("Zoom Out\tCtrl+-"), 32790)}},
        command(WIDE("Refresh"), 32778),
        {WIDE("Compatibility"), 0, false,
         {command(WIDE("IE11 (11001)"), 32779), command(WIDE("IE11 (11000)"), 32780), command(WIDE("IE10 (10001)"), 32781),
          command(WIDE("IE10 (10000)"), 32782), command(WIDE("IE9   (9999)"), 32783), command(WIDE("IE9   (9000)"), 32784),
          command(WIDE("IE8   (8888)"), 32785), command(WIDE("IE8   (8000)"), 32786), command(WIDE("IE7   (7777)"), 32787),
          command(WIDE("IE7   (7000)"), 32788)}},
        {WIDE("Help"), 0, false, {command(WIDE("About"), 32793)}},
    };
    RegisterMenuTemplate(140, std::move(bar));
    return true;
}();
}  // namespace
