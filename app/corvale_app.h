// The application object: the whole life of the program runs in InitInstance.
#pragma once

#include "afx/app.h"

class CCorvaleApp : public CWinApp {
public:
    CCorvaleApp();
    ~CCorvaleApp() override;
    BOOL InitInstance() override;
};

namespace startup {
constexpr const WCHAR* kSettingsFileName = WIDE("AppSettings.ini");
constexpr const WCHAR* kRegistryFallbackKey = WIDE("Local AppWizard-Generated Applications");
constexpr const WCHAR* kFlashClassKey = WIDE("CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32");
constexpr const WCHAR* kFlashModulePattern = WIDE("%sMOXVE32_24.ocx");
constexpr const char* kLocalRegisterExport = "DllLocalRegister";
constexpr const char* kRegisterServerExport = "DllRegisterServer";
constexpr const WCHAR* kFlashNotRegisteredWarning =
    WIDE("No Flash Player is found registered in the system. This may cause your Flash-based application to not ")
    WIDE("recognise the presence of Flash Player within the packaged browser.\n\nTo rectify this, please contact ")
    WIDE("KELVARO for a utility to restore the registry settings so that JavaScript will believe there is a Flash ")
    WIDE("Player present.");
constexpr const WCHAR* kFatalMessage = WIDE("Could not initialize the Flash Player: unable to proceed");
constexpr const WCHAR* kFatalCaption = WIDE("FATAL ERROR");

// ExeName: InternalName without its last four characters (its extension); empty when it has
// four or fewer.
WString ExeNameOf(const WString& internalName);
}  // namespace startup
