// The dialog in which the user confirms or edits a bookmark's name and url.
#pragma once

#include <string>

#include "afx/wnd.h"

class CBookmarkDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 105;
    static constexpr int kNameEdit = 1006;
    static constexpr int kUrlEdit = 1005;

    CBookmarkDlg(WString caption, WString name, WString url, CWnd* parent = nullptr);
    ~CBookmarkDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Refuses an empty name, then an empty url, then texts holding the list's separator;
    // the dialog stays open with the typed texts.
    void OnOK() override;

    WString caption;
    WString name;
    WString url;
};
