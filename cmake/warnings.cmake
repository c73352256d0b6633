# The project's own code is built with these warnings. They are errors when
# PELMARIN_WERROR is on, as in the project's presets and its test command; packagers and
# users building with other compilers get the warnings without the build stopping on them.
option(PELMARIN_WERROR "Treat compiler warnings in the project's own code as errors" OFF)

function(pelmarin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wno-unused-parameter $<$<BOOL:${PELMARIN_WERROR}>:-Werror>)
endfunction()
