# Sanitizer findings of the processes that tests start (see cmake/Q47Sanitize.cmake).
#   cmake -DLOGS=<folder> -DMODE=prepare -P logs.cmake   empties the folder before the tests
#   cmake -DLOGS=<folder> -DMODE=check -P logs.cmake     fails, printing each file, when any was written
if(MODE STREQUAL "prepare")
  file(REMOVE_RECURSE ${LOGS})
  file(MAKE_DIRECTORY ${LOGS})
  # Children that drop to an ordinary user write their findings here too.
  file(CHMOD ${LOGS} DIRECTORY_PERMISSIONS
       OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE GROUP_EXECUTE
       WORLD_READ WORLD_WRITE WORLD_EXECUTE)
  return()
endif()

file(GLOB found ${LOGS}/*)
if(NOT found)
  message(STATUS "No sanitizer finding in any child process")
  return()
endif()
list(LENGTH found n)
foreach(f IN LISTS found)
  file(READ ${f} text)
  message("==== ${f}\n${text}")
endforeach()
message(FATAL_ERROR "${n} sanitizer report(s) of child processes in ${LOGS}")
