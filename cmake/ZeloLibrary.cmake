# SPDX-License-Identifier: GPL-3.0-or-later
# Shared build settings for every target of the project, and the walls between the folders.
#
# Each library has an include root of its own in the build tree, holding links to exactly
# the headers it offers, as "folder/header.h". Whoever links the library sees those headers
# and no others; no target has the source tree on its include path, so an include of a
# folder the target does not link fails to build. Every target outside platform/ also finds
# a "poison" folder first in line, whose GStreamer, libpulse and D-Bus headers stop the
# build with a clear message, since libpulse's own headers sit where any compiler looks.

set(ZELO_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)
set(ZELO_PRIVATE_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include-private)
set(ZELO_POISON_ROOT ${PROJECT_BINARY_DIR}/poison)

function(zelo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(ZELO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# zelo_fence(TARGET): the poison folder goes first on the target's include path.
function(zelo_fence target)
    target_include_directories(${target} BEFORE PRIVATE ${ZELO_POISON_ROOT})
endfunction()

# zelo_make_poison(): writes the poison folder. Each header of GStreamer, GLib, libpulse,
# libdbus and Qt's D-Bus module that this machine has gets a stand-in of the same name that
# stops the build. Run after the packages are found.
function(zelo_make_poison)
    set(names gst/gst.h glib.h glib-object.h gio/gio.h dbus/dbus.h pulse/pulseaudio.h)
    find_path(ZELO_PULSE_INCLUDE_DIR pulse/pulseaudio.h HINTS ${PULSE_INCLUDE_DIRS})
    foreach(dir IN LISTS GST_INCLUDE_DIRS ZELO_PULSE_INCLUDE_DIR)
        file(GLOB found RELATIVE ${dir} ${dir}/gst/*.h ${dir}/pulse/*.h)
        list(APPEND names ${found})
    endforeach()
    get_target_property(qt_dbus_dirs Qt6::DBus INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS qt_dbus_dirs)
        if(dir MATCHES "/QtDBus$")
            get_filename_component(qt_dir ${dir} DIRECTORY)
            file(GLOB found RELATIVE ${qt_dir} ${dir}/*)
            list(APPEND names ${found})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    foreach(name IN LISTS names)
        file(CONFIGURE OUTPUT ${ZELO_POISON_ROOT}/${name} CONTENT
            "#error \"<${name}>: GStreamer, libpulse and D-Bus are only used inside platform/\"\n")
    endforeach()
endfunction()

# zelo_link_headers(ROOT FOLDER HEADER...): ROOT/FOLDER holds a link to each listed header
# of the current source folder, and no other link: a header taken off the list (or
# deleted) loses its link at the next configure.
function(zelo_link_headers root folder)
    file(MAKE_DIRECTORY ${root}/${folder})
    set(wanted "")
    foreach(header IN LISTS ARGN)
        set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
        if(NOT EXISTS ${source})
            message(FATAL_ERROR "${folder}/${header} is listed as a header but does not exist")
        endif()
        set(link ${root}/${folder}/${header})
        list(APPEND wanted ${link})
        file(CREATE_LINK ${source} ${link} SYMBOLIC)
    endforeach()
    file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
    foreach(file IN LISTS present)
        if(IS_SYMLINK ${file} AND NOT file IN_LIST wanted)
            file(REMOVE ${file})
        endif()
    endforeach()
endfunction()

# zelo_add_library(NAME [UNFENCED] HEADERS ... [PRIVATE_HEADERS ...] SOURCES ...
#                  [PUBLIC ...] [PRIVATE ...])
# Builds the static library zelo_NAME with the alias zelo::NAME. HEADERS are what it offers:
# its own sources and whoever links it include them as "folder/header.h". PRIVATE_HEADERS
# are for its own sources only. PUBLIC lists what its headers need (passed on to whoever
# links it), PRIVATE what only its sources need. UNFENCED, for platform/ alone, leaves the
# poison folder out.
function(zelo_add_library name)
    cmake_parse_arguments(ARG "UNFENCED" ""
        "HEADERS;PRIVATE_HEADERS;SOURCES;PUBLIC;PRIVATE" ${ARGN})
    set(target zelo_${name})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    zelo_link_headers(${ZELO_INCLUDE_ROOT}/${target} ${folder} ${ARG_HEADERS})
    zelo_link_headers(${ZELO_PRIVATE_INCLUDE_ROOT}/${target} ${folder} ${ARG_PRIVATE_HEADERS})
    add_library(${target} STATIC ${ARG_SOURCES} ${ARG_HEADERS} ${ARG_PRIVATE_HEADERS})
    add_library(zelo::${name} ALIAS ${target})
    target_include_directories(${target}
        PUBLIC ${ZELO_INCLUDE_ROOT}/${target}
        PRIVATE ${ZELO_PRIVATE_INCLUDE_ROOT}/${target})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    zelo_warnings(${target})
    if(NOT ARG_UNFENCED)
        zelo_fence(${target})
    endif()
endfunction()

# zelo_add_interface(NAME HEADERS ... [LINKS ...])
# A header-only library zelo_NAME (alias zelo::NAME): whoever links it includes its HEADERS
# as "folder/header.h" and gets LINKS with them.
function(zelo_add_interface name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINKS" ${ARGN})
    set(target zelo_${name})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    zelo_link_headers(${ZELO_INCLUDE_ROOT}/${target} ${folder} ${ARG_HEADERS})
    add_library(${target} INTERFACE ${ARG_HEADERS})
    add_library(zelo::${name} ALIAS ${target})
    target_include_directories(${target} INTERFACE ${ZELO_INCLUDE_ROOT}/${target})
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
endfunction()

# zelo_add_test(NAME [SERIAL] [UNFENCED] SOURCES ... LINKS ... [LABELS ...])
# One GoogleTest executable; its cases are discovered before each run so they see the
# environment that scripts/test prepares. SERIAL cases share the sound server, the tray
# or the session bus names and never run beside each other. Tests see the libraries they
# link, and tests/ for the fakes and helpers; UNFENCED tests of platform/ may also include
# what platform/ alone includes.
function(zelo_add_test name)
    cmake_parse_arguments(ARG "SERIAL;UNFENCED" "" "SOURCES;LINKS;LABELS" ${ARGN})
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
    if(NOT ARG_UNFENCED)
        zelo_fence(${name})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
        TEST_PREFIX "${name}." PROPERTIES ${properties})
endfunction()
