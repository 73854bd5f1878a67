# One library target per folder. Sources are picked up by glob so that adding a
# class means adding its two files, nothing else.
#
#   zz_library(NAME <folder> DEPS <targets...> [PCH])
function(zz_library)
  cmake_parse_arguments(ZL "PCH" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(_tgt zz_${ZL_NAME})
  list(FILTER _src EXCLUDE REGEX "/CMakeFiles/")
  set(_compiled ${_src})
  list(FILTER _compiled INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT _compiled)
    # A layer with no code yet only passes its dependencies on.
    add_library(${_tgt} INTERFACE)
    target_include_directories(${_tgt} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${_tgt} INTERFACE ${ZL_DEPS})
    return()
  endif()
  add_library(${_tgt} STATIC ${_src})
  target_include_directories(${_tgt} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${_tgt} PUBLIC ${ZL_DEPS})
  if(ZL_PCH)
    target_precompile_headers(${_tgt} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/zz_pch_widgets.h)
  endif()
endfunction()

# One GoogleTest program per folder under tests/ (tests/ui is one program for all
# its window folders), each test case its own CTest test.
#   zz_test(NAME <name> [DIR <folder>] DEPS <targets...> [EXTRA <sources...>])
function(zz_test)
  cmake_parse_arguments(ZT "" "NAME;DIR" "DEPS;EXTRA" ${ARGN})
  if(NOT ZT_DIR)
    set(ZT_DIR ${ZT_NAME})
  endif()
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${ZT_DIR})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
  list(APPEND _src ${ZT_EXTRA})
  if(NOT _src)
    return()
  endif()
  set(_tgt test_${ZT_NAME})
  add_executable(${_tgt} ${_src})
  target_link_libraries(${_tgt} PRIVATE ${ZT_DEPS} zz_testmain GTest::gmock)
  # Test sources include Qt Widgets and GoogleTest almost everywhere.
  target_precompile_headers(${_tgt} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/zz_pch_widgets.h <gtest/gtest.h>)
  target_compile_definitions(${_tgt} PRIVATE
    ZZ_TEST_SOURCE_DIR="${_dir}"
    ZZ_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${_tgt}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "ZZ_SHIPPED_DIR=set:${CMAKE_BINARY_DIR}/shipped"
               TIMEOUT 600)
endfunction()

# Fails the configuration when a model library reaches Qt Widgets through any
# of its links: windows belong under ui/.
#   zz_check_widget_free(<targets...>)
function(_zz_links_of tgt out)
  set(_all)
  get_target_property(_type ${tgt} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_links ${tgt} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(_links ${tgt} LINK_LIBRARIES)
  endif()
  if(_links)
    foreach(_l ${_links})
      list(APPEND _all ${_l})
      if(TARGET ${_l} AND _l MATCHES "^zz_")
        _zz_links_of(${_l} _sub)
        list(APPEND _all ${_sub})
      endif()
    endforeach()
  endif()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

function(zz_check_widget_free)
  foreach(_t ${ARGN})
    _zz_links_of(${_t} _links)
    foreach(_l ${_links})
      if(_l MATCHES "Widgets")
        message(FATAL_ERROR "${_t} is a model library and must not link ${_l}")
      endif()
    endforeach()
  endforeach()
endfunction()
