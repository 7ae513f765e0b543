# Logic and windows. Each program area (app/core, app/staff, app/hours, app/main) and each platform
# layer with windows in it (platform/ui, platform/report) is two static libraries:
# - the logic, on Qt Core (and Qt Gui where pictures and report layouts need it), never on Qt Widgets;
# - the windows, named as the logic with "_widgets", on the logic and Qt Widgets.
# A logic file that includes a widget header does not build: Qt Widgets' include folders are not on a
# logic library's path, and cmake/no-widgets stops the <QtWidgets/...> form that Qt's common include
# folder would let through. q47_check_logic_libraries stops the configuration when a logic library
# reaches Qt Widgets through any of its links.

# q47_logic_library(target): `target` is a logic library.
function(q47_logic_library target)
  target_include_directories(${target} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/no-widgets)
  set_property(GLOBAL APPEND PROPERTY Q47_LOGIC_LIBRARIES ${target})
endfunction()

# q47_add_area(NAME name [GUI] LIBS lib ... SOURCES file ... WIDGET_LIBS lib ... WIDGETS file ...)
# The two libraries of a program area over the files listed (relative to the area's folder, headers
# and resources too): `name`, the logic (SOURCES, on Qt Core, Qt Gui with GUI, and LIBS), and
# `name_widgets`, the windows (WIDGETS, on `name`, Qt Widgets and WIDGET_LIBS). Every name in LIBS and
# WIDGET_LIBS must be a target: a missing library stops the configuration instead of leaving a
# half-linked program.
function(q47_add_area)
  cmake_parse_arguments(A "GUI" "NAME" "LIBS;SOURCES;WIDGET_LIBS;WIDGETS" ${ARGN})
  foreach(lib IN LISTS A_LIBS A_WIDGET_LIBS)
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "${A_NAME}: ${lib} is not a target of this build")
    endif()
  endforeach()
  add_library(${A_NAME} STATIC ${A_SOURCES})
  target_include_directories(${A_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC Qt6::Core ${A_LIBS})
  if(A_GUI)
    target_link_libraries(${A_NAME} PUBLIC Qt6::Gui)
  endif()
  q47_logic_library(${A_NAME})

  add_library(${A_NAME}_widgets STATIC ${A_WIDGETS})
  target_link_libraries(${A_NAME}_widgets PUBLIC ${A_NAME} Qt6::Widgets ${A_WIDGET_LIBS})
endfunction()

# q47_check_logic_libraries(): once every target exists, no logic library links Qt Widgets or Qt Print
# Support, directly or through another library.
function(q47_check_logic_libraries)
  get_property(logic GLOBAL PROPERTY Q47_LOGIC_LIBRARIES)
  foreach(root IN LISTS logic)
    set(seen "")
    set(pending ${root})
    while(pending)
      list(POP_FRONT pending target)
      get_target_property(imported ${target} IMPORTED)
      if(imported)
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(links ${target} LINK_LIBRARIES)
      endif()
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" link "${link}")
        if(NOT TARGET "${link}" OR link IN_LIST seen)
          continue()
        endif()
        if(link MATCHES "^Qt6?::(Widgets|PrintSupport)$")
          message(FATAL_ERROR "${root} is a logic library but reaches ${link} through ${target}")
        endif()
        list(APPEND seen ${link})
        list(APPEND pending ${link})
      endforeach()
    endwhile()
  endforeach()
endfunction()

# q47_add_area_tests(PREFIX p LIBS lib ... TESTS file ... [TIMEOUT s])
# Each test file listed (relative to the current folder) becomes its own test program p_<name>.
# Every name in LIBS must be a target.
function(q47_add_area_tests)
  cmake_parse_arguments(A "" "PREFIX;TIMEOUT" "LIBS;TESTS" ${ARGN})
  foreach(lib IN LISTS A_LIBS)
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "${A_PREFIX}: ${lib} is not a target of this build")
    endif()
  endforeach()
  if(A_TIMEOUT)
    set(timeout TIMEOUT ${A_TIMEOUT})
  endif()
  foreach(src IN LISTS A_TESTS)
    get_filename_component(name ${src} NAME_WE)
    q47_add_test(NAME ${A_PREFIX}_${name} SOURCES ${src} LIBS ${A_LIBS} ${timeout})
  endforeach()
endfunction()
