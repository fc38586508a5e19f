# SPDX-License-Identifier: GPL-3.0-or-later
# Shared build settings for every target of the project.

function(zelo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(ZELO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# zelo_add_library(NAME SOURCES ... LINKS ...)
# Builds the static library zelo_NAME with the alias zelo::NAME. Its folder's parent
# is on the include path, so headers are included as "folder/header.h".
function(zelo_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(zelo_${name} STATIC ${ARG_SOURCES})
    add_library(zelo::${name} ALIAS zelo_${name})
    target_include_directories(zelo_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(zelo_${name} PUBLIC ${ARG_LINKS})
    zelo_warnings(zelo_${name})
endfunction()

# zelo_add_test(NAME [SERIAL] SOURCES ... LINKS ...)
# One GoogleTest executable; its cases are discovered before each run so they see the
# environment that scripts/test prepares. SERIAL cases share the sound server, the tray
# or the session bus names and never run beside each other.
function(zelo_add_test name)
    cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LINKS;LABELS" ${ARGN})
    set(properties TIMEOUT 120)
    if(ARG_SERIAL)
        list(APPEND properties RESOURCE_LOCK zelo_session)
    endif()
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        ZELO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZELO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    zelo_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
        TEST_PREFIX "${name}." PROPERTIES ${properties})
endfunction()
