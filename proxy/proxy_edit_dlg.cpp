/*
 * A dialog for choosing between the desktop's proxy settings and a custom HTTP or SOCKS server,
 * kept in the profile's features section. The constructor reads the stored mode and server before
 * the window exists, and OnInitDialog shows them. The radio handlers enable or disable the server
 * field and the protocol choice. OnOK checks the input and writes both values back.
 */
#include "proxy/proxy_edit_dlg.h"

#include "settings/app_config.h"

namespace {
constexpr UINT kSystemSettings = 0;
constexpr UINT kCustomHttp = 1;
constexpr UINT kCustomSocks = 2;
}  // namespace

const AFX_MSGMAP* ProxyEditDlg::GetThisMessageMap() {
    // A radio button's only notification is BN_CLICKED.
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnCommand<kSystemRadio, &ProxyEditDlg::OnSystemSettingsClicked>(),
        afx::OnCommand<kCustomRadio, &ProxyEditDlg::OnCustomClicked>(),
    };
    // Commands not listed here fall through to CDialog's map.
    static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, entries, std::size(entries)};
    return &map;
}
const AFX_MSGMAP* ProxyEditDlg::GetMessageMap() const { return GetThisMessageMap(); }

ProxyEditDlg::ProxyEditDlg(CWnd*) : CDialog(kTemplate, nullptr) {
    CCorvaleAppConfig& config = CCorvaleAppConfig::Instance();
    mode = config.app ? config.app->GetProfileIntW(kFeaturesSection, kProxyModeKey, 0) : kSystemSettings;
    proxyText = config.GetProxy();
}

ProxyEditDlg::~ProxyEditDlg() = default;

void ProxyEditDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kServerEdit, proxyEdit);
    DDX_Control(dx, kSystemRadio, systemRadio);
    DDX_Control(dx, kCustomRadio, customRadio);
    DDX_Control(dx, kHttpRadio, httpRadio);
    DDX_Control(dx, kSocksRadio, socksRadio);
}

BOOL ProxyEditDlg::OnInitDialog() {
    // The base call runs first because it binds the member controls through DoDataExchange, and
    // they are used just below.
    CDialog::OnInitDialog();
    proxyEdit.SetWindowText(proxyText.c_str());
    if (mode == kSystemSettings) {
        systemRadio.SetCheck(BST_CHECKED);
        customRadio.SetCheck(BST_UNCHECKED);
        proxyEdit.EnableWindow(FALSE);
        httpRadio.EnableWindow(FALSE);
        socksRadio.EnableWindow(FALSE);
    } else {
        SelectCustomProxy();
    }
    return TRUE;
}

void ProxyEditDlg::SelectCustomProxy() {
    systemRadio.SetCheck(BST_UNCHECKED);
    customRadio.SetCheck(BST_CHECKED);
    proxyEdit.EnableWindow(TRUE);
    httpRadio.EnableWindow(TRUE);
    socksRadio.EnableWindow(TRUE);
    // The protocol choice comes from the stored mode, not from what the user last picked.
    if (mode == kCustomSocks) {
        socksRadio.SetCheck(BST_CHECKED);
        httpRadio.SetCheck(BST_UNCHECKED);
    } else {
        socksRadio.SetCheck(BST_UNCHECKED);
        httpRadio.SetCheck(BST_CHECKED);
    }
}

void ProxyEditDlg::OnSystemSettingsClicked() {
    systemRadio.SetCheck(BST_CHECKED);
    customRadio.SetCheck(BST_UNCHECKED);
    proxyEdit.EnableWindow(FALSE);
    httpRadio.EnableWindow(FALSE);
    socksRadio.EnableWindow(FALSE);
}

void ProxyEditDlg::OnCustomClicked() {
    // Running SelectCustomProxy again would reset the HTTP or SOCKS choice to the stored mode and
    // undo the user's pick.
    if (proxyEdit.IsWindowEnabled()) return;  // already the custom state
    SelectCustomProxy();
}

void ProxyEditDlg::OnOK() {
    GetDlgItemText(kServerEdit, proxyText);
    UINT save = kSystemSettings;
    if (systemRadio.GetCheck() != BST_CHECKED) {
        // A custom choice with an empty server shows a message and returns, so the dialog stays
        // open.
        if (proxyText.empty()) {
            AfxMessageBox(WIDE("Please enter custom proxy ip or choose 'use system settings'"), MB_OK);
            return;
        }
        save = socksRadio.GetCheck() == BST_CHECKED ? kCustomSocks : kCustomHttp;
    }
    CCorvaleAppConfig& config = CCorvaleAppConfig::Instance();
    if (config.app) {
        config.app->WriteProfileInt(kFeaturesSection, kProxyModeKey, static_cast<int>(save));
        // The server text is saved even when system settings are chosen, so it reappears next
        // time. Without an app object nothing is saved, but the dialog still closes.
        config.app->WriteProfileStringW(kFeaturesSection, kProxyKey, proxyText.c_str());
    }
    CDialog::OnOK();
}
