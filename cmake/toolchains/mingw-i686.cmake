# 32-bit Windows (PE32), the program's own platform.
set(PELMARIN_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
