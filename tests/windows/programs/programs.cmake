# The test programs built for Windows from the project's own test sources, and run there (on
# this machine: under Wine). Read by the Windows build, which builds them, and by the Linux
# build, whose tests build and run them. For each program: its sources, relative to tests/;
# optionally its resource script, compile definitions, include folders, the environment it
# runs in, and the libraries built with it (_MODULES).
set(PELMARIN_WINDOWS_TEST_PROGRAMS
  settings_bookmark_encoding_test
  diagnostics_log_format_test
  platform_crt_test
  platform_datetime_test
  platform_registry_test
  mainwindow_browser_emulation_test
  platform_version_query_test
  platform_files_api_test
  hosting_webbrowser_control_test
  app_command_line_test
  settings_app_profile_test
  settings_app_config_test
  settings_encoding_test
  app_version_info_test
  diagnostics_log_writer_test
  platform_windows_test
)
set(settings_bookmark_encoding_test_SOURCES settings/bookmark_encoding_test.cpp)
set(diagnostics_log_format_test_SOURCES diagnostics/log_format_test.cpp)
set(platform_crt_test_SOURCES platform/crt_format_test.cpp platform/crt_text_test.cpp)
set(platform_datetime_test_SOURCES platform/datetime_sync_test.cpp)
set(platform_registry_test_SOURCES platform/registry_api_test.cpp)
set(mainwindow_browser_emulation_test_SOURCES mainwindow/browser_emulation_test.cpp)
# The blocks are made by the layer's builder, queried by the platform.
set(platform_version_query_test_SOURCES platform/version_query_test.cpp ../platform/core/version/version_block.cpp)
set(platform_files_api_test_SOURCES platform/files_api_test.cpp)
# The real WebBrowser control in the framework's control container and its HTML dialog.
set(hosting_webbrowser_control_test_SOURCES windows/ole/webbrowser_hosting_test.cpp windows/ole/html_dialog_test.cpp)
set(hosting_webbrowser_control_test_RESOURCES windows/ole/html_dialog_test.rc)
set(hosting_webbrowser_control_test_RESOURCE_HEADERS ${CMAKE_CURRENT_LIST_DIR}/../ole/html_dialog_test_ids.h)
set(app_command_line_test_SOURCES app/command_line_test.cpp)

# Windows, menus, the extended combo box, COM and modules, as documented: one program (the
# Linux build keeps the module tests apart). Its COM objects are made on the layer's COM
# base, a header of the framework's library; its modules are the Flash module doubles built
# as DLLs in flash_fixtures/<kind>/ beside it.
set(platform_windows_test_SOURCES platform/windows_geometry_test.cpp platform/windows_relations_test.cpp
    platform/windows_menu_test.cpp platform/windows_combo_box_test.cpp platform/windows_com_test.cpp
    platform/modules_test.cpp)
set(platform_windows_test_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/../../../platform/core)
set(platform_windows_test_MODULES windows_flash_fixture_success windows_flash_fixture_fails windows_flash_fixture_noexport)
# Wine lets a window manager place its framed windows and waits for one (a second per shown
# or hidden window, and there is none on the test display); unmanaged, Wine places them
# itself, at once and where they are asked to be.
set(platform_windows_test_ENVIRONMENT
    "WINE_RUN_BEFORE=\"$WINELOADER\" reg add \"HKCU\\Software\\Wine\\X11 Driver\" /v Managed /d N /f")

set(settings_app_profile_test_SOURCES settings/app_profile_test.cpp)
set(settings_app_config_test_SOURCES settings/app_config_test.cpp)
# The settings fixtures are read where they are, through Wine's drive Z: (the host's root).
set(settings_encoding_test_SOURCES settings/settings_encoding_test.cpp)
set(settings_encoding_test_DEFINITIONS PELMARIN_SETTINGS_FIXTURES="Z:${CMAKE_CURRENT_LIST_DIR}/../../fixtures/settings")
# The version strings over the program's version resource, which the test program carries.
set(app_version_info_test_SOURCES app/version_info_test.cpp)
set(app_version_info_test_RESOURCES windows/app/program_version.rc)
# The log writer: its folder and header come from the program's version resource.
set(diagnostics_log_writer_test_SOURCES diagnostics/log_writer_test.cpp)
set(diagnostics_log_writer_test_RESOURCES windows/app/program_version.rc)
# Its lines carry the time in the user's format forced to 24 hours; Wine's user takes the
# locale from the environment, and en-US there still gives "7:05:09 AM". A user whose format
# is 24-hour already makes the lines comparable with the layer's "07:05:09".
set(diagnostics_log_writer_test_ENVIRONMENT LC_ALL=en_GB.UTF-8)

# The Flash control's class key and module activation, over the real registry and loader:
# the module doubles (flash_doubles/<kind>/MOXVE32_24.ocx of the Windows build) are copied
# into the prefix by the test and loaded from there.
list(APPEND PELMARIN_WINDOWS_TEST_PROGRAMS app_flash_control_test)
set(app_flash_control_test_SOURCES windows/app/flash_control_test.cpp)
set(app_flash_control_test_DEFINITIONS PELMARIN_FLASH_DOUBLES="Z:${CMAKE_BINARY_DIR}/flash_doubles")
set(app_flash_control_test_MODULES flash_double_working flash_double_failing flash_double_plain)
