# q47_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [TIMEOUT s] [LABEL label])
# One GoogleTest executable with the shared main (QApplication, offscreen by default).
# Tests are discovered before each run, so discovery needs no display.
include(GoogleTest)
function(q47_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(T_LABEL)
    set(T_LABEL_PROPERTY LABELS ${T_LABEL})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE q47_test_main ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    Q47_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    Q47_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set(T_SANITIZE_PROPERTIES "")
  if(Q47_SANITIZE)
    q47_sanitize_test_properties(T_SANITIZE_PROPERTIES)
    # The sanitizers make a run a few times slower.
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${T_LABEL_PROPERTY}
               ${T_SANITIZE_PROPERTIES})
endfunction()
