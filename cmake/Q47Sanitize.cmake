# -DQ47_SANITIZE=ON builds every target of this project with AddressSanitizer (leak detection
# included) and UndefinedBehaviorSanitizer; a finding of either ends the process with an error.
#
# Every test runs under the options below. A test program writes its own findings to its standard
# error (tests/main/test_main.cpp), so they show in the test's output; every other process a test
# starts (the command-line drivers, the recorder simulator, the program) writes them to a file in
# <build>/sanitizer-logs, named after the executable and its process id. The test
# sanitizer_logs_clean, which CTest runs after every other test (also after a selection of them with
# -R), fails and prints those files when there is any, so a finding in a child process whose exit
# code its test does not look at is not lost.
option(Q47_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(NOT Q47_SANITIZE)
  return()
endif()

set(Q47_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
add_compile_options(${Q47_SANITIZE_FLAGS})
add_link_options(-fsanitize=address,undefined)
# Tests that cannot run under a sanitizer skip themselves when this is defined.
add_compile_definitions(Q47_SANITIZE)

set(Q47_SANITIZE_LOGS ${CMAKE_BINARY_DIR}/sanitizer-logs)
set(Q47_SANITIZE_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp)
set(Q47_SANITIZE_LOG_OPTIONS log_path=${Q47_SANITIZE_LOGS}/san:log_exe_name=1)
set(Q47_SANITIZE_ENV
  ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:check_initialization_order=1:${Q47_SANITIZE_LOG_OPTIONS}
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:${Q47_SANITIZE_LOG_OPTIONS}
  LSAN_OPTIONS=suppressions=${Q47_SANITIZE_SUPPRESSIONS}:print_suppressions=0)

# Every test (and the discovery of a test program's cases) is started through this command, which
# sets the options above; executables created from here on take it as their launcher.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${Q47_SANITIZE_ENV})

# q47_sanitize_test_properties(VAR): the test properties that tie a test to the log check.
macro(q47_sanitize_test_properties var)
  set(${var} FIXTURES_REQUIRED sanitizer_logs)
endmacro()

# The check itself, added once by tests/CMakeLists.txt.
function(q47_add_sanitizer_log_check)
  add_test(NAME sanitizer_logs_prepare
    COMMAND ${CMAKE_COMMAND} -DLOGS=${Q47_SANITIZE_LOGS} -DMODE=prepare
            -P ${CMAKE_SOURCE_DIR}/tests/sanitizer/logs.cmake)
  add_test(NAME sanitizer_logs_clean
    COMMAND ${CMAKE_COMMAND} -DLOGS=${Q47_SANITIZE_LOGS} -DMODE=check
            -P ${CMAKE_SOURCE_DIR}/tests/sanitizer/logs.cmake)
  set_tests_properties(sanitizer_logs_prepare PROPERTIES FIXTURES_SETUP sanitizer_logs)
  set_tests_properties(sanitizer_logs_clean PROPERTIES FIXTURES_CLEANUP sanitizer_logs)

  # The check itself is tested on a child that leaks, in a folder of its own.
  add_executable(sanitizer_fuga ${CMAKE_SOURCE_DIR}/tests/sanitizer/fuga.cpp)
  add_test(NAME sanitizer_logs_check_finds_a_child_report
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:sanitizer_fuga>
            -DDIR=${CMAKE_BINARY_DIR}/sanitizer-logs-check-test
            -DLOGS_SCRIPT=${CMAKE_SOURCE_DIR}/tests/sanitizer/logs.cmake
            -P ${CMAKE_SOURCE_DIR}/tests/sanitizer/logs_check_test.cmake)
endfunction()
