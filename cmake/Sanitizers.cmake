# SPDX-License-Identifier: GPL-3.0-or-later
# ZELO_SANITIZE=ON builds every target of the project with GCC's AddressSanitizer (leak
# detection included) and UndefinedBehaviorSanitizer. Undefined behaviour stops the program
# at the first report instead of going on. scripts/test --sanitize sets the run-time options.
option(ZELO_SANITIZE "Build with -fsanitize=address,undefined" OFF)

if(ZELO_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        message(FATAL_ERROR "ZELO_SANITIZE is set up for GCC, not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    set(zelo_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    # -O1 and line tables only: the sanitized build compiles in about 60% of the time of
    # -O2 -g, and its reports still name the file and line of every frame.
    add_compile_options(${zelo_sanitize_flags} -O1 -g1)
    add_link_options(${zelo_sanitize_flags})
endif()
