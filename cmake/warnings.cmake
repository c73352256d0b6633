# The project's own code is built with these warnings. They are errors when
# PELMARIN_WERROR is on, as in the project's presets and its test command; packagers and
# users building with other compilers get the warnings without the build stopping on them.
option(PELMARIN_WERROR "Treat compiler warnings in the project's own code as errors" OFF)

# Windows declares its COM interfaces without destructors (objects go with their last
# Release, never through delete): there every implementation would warn of the base's
# non-virtual destructor, so the check of destructors is made by the other builds only.
function(pelmarin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    $<$<NOT:$<PLATFORM_ID:Windows>>:-Wnon-virtual-dtor>
    -Wno-unused-parameter $<$<BOOL:${PELMARIN_WERROR}>:-Werror>)
endfunction()
