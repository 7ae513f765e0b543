# The log check finds a child's report: PROGRAM (a process that leaks) runs with its sanitizer reports
# logged to the fresh folder DIR, as a test's child does; then the check on DIR must fail and print the
# report.
#   cmake -DPROGRAM=<file> -DDIR=<folder> -DLOGS_SCRIPT=<logs.cmake> -P logs_check_test.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DLOGS=${DIR} -DMODE=prepare -P ${LOGS_SCRIPT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "ASAN_OPTIONS=detect_leaks=1:log_path=${DIR}/san:log_exe_name=1" ${PROGRAM}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the leaking process ended without error")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "the report went to standard error instead of the log folder:\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DLOGS=${DIR} -DMODE=check -P ${LOGS_SCRIPT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed with a report in ${DIR}")
endif()
if(NOT err MATCHES "LeakSanitizer: detected memory leaks" OR NOT err MATCHES "san\\.sanitizer_fuga\\.")
  message(FATAL_ERROR "the check did not print the report:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${DIR})
message(STATUS "the check failed on the child's report, as it must")
