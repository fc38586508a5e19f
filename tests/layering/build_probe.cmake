# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the probe TARGET in BINARY_DIR. Without REASON the build must succeed; with it the
# build must fail and its output must hold REASON.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${TARGET}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(REASON STREQUAL "")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "#include ${INCLUDE} should build here, but:\n${output}")
    endif()
    message(STATUS "#include ${INCLUDE} builds")
    return()
endif()
if(result EQUAL 0)
    message(FATAL_ERROR "#include ${INCLUDE} built, but it must be refused here")
endif()
string(FIND "${output}" "${REASON}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "#include ${INCLUDE} failed, but not with \"${REASON}\":\n${output}")
endif()
message(STATUS "#include ${INCLUDE} is refused: ${REASON}")
