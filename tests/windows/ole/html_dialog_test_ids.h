// Identifiers of the HTML dialog test's own resources.
#pragma once

#define IDD_HTML_DIALOG_TEST 300
