// The main window: construction, initialisation, layout, the address bar and closing.
#include "mainwindow/corvale_dlg.h"

#include "diagnostics/console_log.h"
#include "diagnostics/log_writer.h"
#include "hosting/control_site.h"
#include "mainwindow/browser_emulation.h"
#include "proxy/process_proxy.h"

using namespace mainwindow;

// Joining a wide empty literal to the macro's literal makes the whole start address a wide string.
const WCHAR* const kBuiltInStartUrl = WIDE("") PELMARIN_START_URL;

const AFX_MSGMAP* CCorvaleDlg::GetThisMessageMap() {
    // The single range entry sends each of the ten Compatibility ids to OnCompatibility along with
    // the chosen id.
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnMessage<WM_CLOSE, &CCorvaleDlg::OnClose>(),
        afx::OnMessage<WM_WINDOWPOSCHANGED, &CCorvaleDlg::OnWindowPosChanged>(),
        afx::OnMessage<WM_SIZE, &CCorvaleDlg::OnSize>(),
        afx::OnCommand<ID_ADD_TO_BOOKMARKS, &CCorvaleDlg::OnAddToBookmarks>(),
        afx::OnCommand<ID_SHOW_BOOKMARKS, &CCorvaleDlg::OnShowBookmarks>(),
        afx::OnCommand<ID_PROXY_SETTINGS, &CCorvaleDlg::OnProxySettings>(),
        afx::OnCommand<ID_INTERNET_OPTIONS, &CCorvaleDlg::OnInternetOptions>(),
        afx::OnCommand<ID_CLEAR_CACHE, &CCorvaleDlg::OnClearCache>(),
        afx::OnCommand<ID_LOGGING, &CCorvaleDlg::OnLogging>(),
        afx::OnCommand<ID_OPEN_LOGS_FOLDER, &CCorvaleDlg::OnOpenLogsFolder>(),
        afx::OnCommand<ID_EXIT, &CCorvaleDlg::OnExit>(),
        afx::OnCommand<ID_ACTUAL_SIZE, &CCorvaleDlg::OnActualSize>(),
        afx::OnCommand<ID_ZOOM_IN, &CCorvaleDlg::OnZoomIn>(),
        afx::OnCommand<ID_ZOOM_OUT, &CCorvaleDlg::OnZoomOut>(),
        afx::OnCommand<ID_REFRESH, &CCorvaleDlg::OnRefresh>(),
        afx::OnCommandRange<ID_COMPATIBILITY_FIRST, ID_COMPATIBILITY_LAST, &CCorvaleDlg::OnCompatibility>(),
        afx::OnCommand<ID_ABOUT, &CCorvaleDlg::OnAbout>(),
    };
    // Messages not listed here fall through to CDHtmlDialog's map.
    static const AFX_MSGMAP map{&CDHtmlDialog::GetThisMessageMap, entries, std::size(entries)};
    return &map;
}
const AFX_MSGMAP* CCorvaleDlg::GetMessageMap() const { return GetThisMessageMap(); }

// The buttons of the bookmarks page: every row's buttons share these ids.
const DHtmlEventMapEntry* CCorvaleDlg::GetDHtmlEventMap() {
    // The terminator entry ends the list; clicks on elements with these ids are routed to the two
    // handlers.
    static const DHtmlEventMapEntry entries[] = {
        afx::OnElementClick<&CCorvaleDlg::OnBookmarkEdit>(WIDE("CCVD_Edit")),
        afx::OnElementClick<&CCorvaleDlg::OnBookmarkDelete>(WIDE("CCVD_Delete")),
        afx::EndOfDHtmlEventMap(),
    };
    return entries;
}

// The constructor only records the full-screen wish; the switch itself happens in OnInitDialog
// once the window exists.
CCorvaleDlg::CCorvaleDlg(bool fullScreen_)
    : CDHtmlDialog(kDialogTemplate, 0, nullptr), startUrl(kBuiltInStartUrl), fullScreen(fullScreen_) {
    // One icon serves as both the big and the small window icon.
    icon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kIcon));
}

CCorvaleDlg::~CCorvaleDlg() {
    delete consoleLog;  // detaches from its document first
    // Closed while full screen, the window went without its menu: the menu is ours to free.
    if (fullScreen && savedMenu) ::DestroyMenu(savedMenu);
}

// Control sites are built by the same hosting helper the popup dialog uses.
BOOL CCorvaleDlg::CreateControlSite(COleControlContainer* container, COleControlSite** site, UINT id,
                                    REFCLSID clsid) {
    return hosting::CreateControlSite(this, container, site, id, clsid);
}

BOOL CCorvaleDlg::OnInitDialog() {
    BeginWaitCursor();
    // No dialog keyboard handling for this window; the browser still gets its keys.
    m_nFlags |= kNoDialogKeysFlag;
    // Clearing DOCHOSTUIFLAG_SCROLL_NO lets pages scroll; DPI awareness is added.
    m_dwHostFlags = (m_dwHostFlags & ~DOCHOSTUIFLAG_SCROLL_NO) | DOCHOSTUIFLAG_DPI_AWARE;
    CDHtmlDialog::OnInitDialog();
    // In force before the first page is requested.
    ApplyProxySettings();

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    // WS_EX_CONTROLPARENT lets dialog tab navigation reach the windows inside the browser.
    if (m_wndBrowser.m_hWnd) m_wndBrowser.ModifyStyleEx(0, WS_EX_CONTROLPARENT, 0);

    HMENU menu = ::GetMenu(m_hWnd);
    // The stored mode is also kept in emulationMode so that OnCompatibility can tell whether a
    // choice changes anything.
    emulationMode = ReadBrowserEmulation();
    if (menu) {
        // When the stored value is not in the table, no Compatibility item is checked.
        if (UINT command = CompatibilityCommandOf(emulationMode)) ::CheckMenuItem(menu, command, MF_BYCOMMAND | MF_CHECKED);
    }
    CreateAddressBar();
    // The address bar has to exist before full screen is entered, because EnterFullScreen hides
    // it.
    if (fullScreen) EnterFullScreen();
    Navigate(startUrl);
    // The Logging check mark and the logger are set from the same flag, so they start out
    // agreeing.
    if (menu) ::CheckMenuItem(menu, ID_LOGGING, MF_BYCOMMAND | (enableLogging ? MF_CHECKED : MF_UNCHECKED));
    SetLoggingEnabled(enableLogging);
    return TRUE;
}

void CCorvaleDlg::CreateAddressBar() {
    addressBar.Create(this, RBS_AUTOSIZE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | CBRS_TOP,
                      AFX_IDW_REBAR);
    addressBar.ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    // Only a starting size; the rebar band decides where the box sits.
    addressBox.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{0, 0, 100, 150}, this, kAddressBox);
    // WS_TABSTOP on the inner edit control lets Tab reach the address text.
    if (HWND edit = addressBox.GetEditCtrlHandle()) CWnd::ModifyStyle(edit, 0, WS_TABSTOP, 0);

    WCHAR label[64] = {};
    // If the string resource cannot be loaded, the band has an empty label.
    if (!LoadStringW(AfxGetResourceHandle(), kAddressLabel, label, static_cast<int>(std::size(label)))) label[0] = WIDE('\0');
    addressBar.AddBar(&addressBox, label, nullptr, RBBS_NOGRIPPER);

    RECT client{};
    GetClientRect(&client);
    // The browser sits below the bar: a 800x600 client area puts it at y 27 with a size of
    // 800x573.
    if (m_wndBrowser.m_hWnd)
        m_wndBrowser.MoveWindow(0, kAddressBarHeight, client.right, client.bottom - kAddressBarHeight, TRUE);
    // SWP_NOMOVE keeps the bar where it is and sets only its width and height.
    addressBar.SetWindowPos(nullptr, 0, 0, client.right, kAddressBarHeight, SWP_NOMOVE);
    Invalidate(TRUE);
}

void CCorvaleDlg::OnSize(UINT type, int cx, int cy) {
    CDHtmlDialog::OnSize(type, cx, cy);
    // While in full screen the bar is hidden, so nothing is laid out here beyond the base class's
    // handling.
    if (!fullScreen && addressBar.m_hWnd) {
        addressBar.SetWindowPos(nullptr, 0, 0, cx, kAddressBarHeight, SWP_NOMOVE);
        if (m_wndBrowser.m_hWnd) m_wndBrowser.MoveWindow(0, kAddressBarHeight, cx, cy - kAddressBarHeight, TRUE);
    }
}

// The default handling of this message is what sends WM_SIZE, and the layout is done in OnSize.
void CCorvaleDlg::OnWindowPosChanged(void*) { Default(); }

void CCorvaleDlg::NavigateToTypedAddress() {
    HWND edit = addressBox.GetEditCtrlHandle();
    if (!edit) return;
    int length = ::GetWindowTextLengthW(edit);
    // An empty address box does nothing.
    if (length <= 0) return;
    WString typed(static_cast<std::size_t>(length) + 1, WIDE('\0'));
    // The buffer has room for the null, and it is cut to the number of characters actually copied.
    typed.resize(static_cast<std::size_t>(::GetWindowTextW(edit, typed.data(), length + 1)));
    if (typed.empty()) return;

    // The history keeps each address once, most recent first: a match at the top stays where it
    // is, and a match lower down is removed so it can be reinserted at the top.
    bool alreadyFirst = false;
    int count = static_cast<int>(addressBox.SendMessage(CB_GETCOUNT));
    for (int index = 0; index < count; ++index) {
        // An item longer than the buffer is truncated and then cannot match.
        WCHAR text[kItemTextMax] = {};
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT;
        item.iItem = index;
        item.pszText = text;
        item.cchTextMax = kItemTextMax;
        if (!addressBox.SendMessage(CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) || typed != text) continue;
        if (index == 0) alreadyFirst = true;
        else addressBox.SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(index));
        break;
    }
    if (!alreadyFirst) {
        count = static_cast<int>(addressBox.SendMessage(CB_GETCOUNT));
        // The cap is kept before inserting: with 7 items, the one at index 6 goes and the new one
        // makes 7 again.
        if (count >= kTypedAddressesKept) addressBox.SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(count - 1));
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT;
        item.iItem = 0;
        item.pszText = typed.data();
        addressBox.SendMessage(CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Navigation happens even when the address was already at the top.
    Navigate(typed.c_str());
}

void CCorvaleDlg::OnNavigateComplete(IDispatch* disp, LPCWSTR url) {
    if (m_pBrowserApp) {
        CComBSTR location;
        // The box shows the browser's current location, so after a redirect it holds the page's
        // real address rather than the typed one.
        if (SUCCEEDED(m_pBrowserApp->get_LocationURL(&location)))
            if (HWND edit = addressBox.GetEditCtrlHandle()) ::SetWindowTextW(edit, location.get() ? location.get() : WIDE(""));
    }
    CDHtmlDialog::OnNavigateComplete(disp, url);
}

// WM_CLOSE is how this window ends, because OnOK and OnCancel are empty.
void CCorvaleDlg::OnClose() { EndDialog(0); }
