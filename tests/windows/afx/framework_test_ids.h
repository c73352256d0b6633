// Identifiers of the framework test's own resources.
#pragma once

#define IDD_FRAMEWORK_TEST 200
#define IDC_NAME 1001
#define IDC_OPTION 1002
#define IDC_PING 1003
