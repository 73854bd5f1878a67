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
  if(ZL_PCH AND ZZ_PCH)
    target_precompile_headers(${_tgt} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/zz_pch_widgets.h)
  elseif(NOT ZL_PCH AND ZZ_UNITY)
    # The model libraries compile in batches: at -O0 each source emits every
    # inline function of Qt and the standard library it uses again, and a
    # batch emits them once (a third of the time of its sources one by one).
    # The window libraries stay one source at a time: each must compile from
    # its own includes.
    set_target_properties(${_tgt} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  zz_house_record(${_tgt} "${CMAKE_CURRENT_SOURCE_DIR}" "${ZL_DEPS}")
endfunction()

# One GoogleTest program per folder under tests/ (tests/ui is one program for all
# its window folders), each test case its own CTest test. Model test programs
# run under a QGuiApplication and never see Qt Widgets; WIDGETS gives the
# program a QApplication.
#   zz_test(NAME <name> [DIR <folder>] [WIDGETS] DEPS <targets...> [EXTRA <sources...>])
function(zz_test)
  cmake_parse_arguments(ZT "WIDGETS" "NAME;DIR" "DEPS;EXTRA" ${ARGN})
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
  if(NOT ZT_WIDGETS)
    set_property(GLOBAL APPEND PROPERTY ZZ_HOUSE_WIDGET_FREE_DIRS ${_dir})
  endif()
  if(ZT_WIDGETS)
    set(_main zz_testmain_widgets)
    set(_pch ${CMAKE_SOURCE_DIR}/cmake/zz_pch_widgets.h)
  else()
    set(_main zz_testmain)
    set(_pch ${CMAKE_SOURCE_DIR}/cmake/zz_pch_model.h)
  endif()
  target_link_libraries(${_tgt} PRIVATE ${ZT_DEPS} ${_main} GTest::gmock)
  # Test sources include Qt and GoogleTest almost everywhere.
  if(ZZ_PCH)
    target_precompile_headers(${_tgt} PRIVATE ${_pch} <gtest/gtest.h>)
  endif()
  if(ZZ_UNITY AND NOT ZZ_PCH)
    # Test sources compile in batches too: GoogleTest's and Qt's inline code is
    # emitted once a batch instead of once a source.
    set_target_properties(${_tgt} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A fixture in a file's anonymous namespace is file-local in a batch too;
    # GCC takes the batch's included sources for headers and warns.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${_tgt} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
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

# Fails the configuration when a model library or a model test program reaches
# Qt Widgets through any of its links: windows belong under ui/.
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
        message(FATAL_ERROR "${_t} belongs to the model and must not link ${_l}")
      endif()
    endforeach()
  endforeach()
endfunction()

# The include rules of cmake/CheckHouse.cmake over every library's folder.
#   zz_house_record(<target> <folder>)   done by zz_library; app/ calls it itself
#   zz_check_house(<model targets...>)   once, after every folder is added; the
#     files and folders in ZZ_HOUSE_WIRING may use the program's globals
function(zz_house_record tgt dir)
  set_property(GLOBAL APPEND PROPERTY ZZ_HOUSE_LIBS ${tgt})
  set_property(GLOBAL PROPERTY ZZ_HOUSE_${tgt}_DIR ${dir})
endfunction()

# The header folder of each Qt module, as -DZZ_HOUSE_QT_<Module>_DIR=<dir>.
function(zz_house_qt_dirs out)
  set(_defs)
  foreach(_mod Core Gui Network Test Widgets)
    if(TARGET Qt6::${_mod})
      get_target_property(_incs Qt6::${_mod} INTERFACE_INCLUDE_DIRECTORIES)
      foreach(_i ${_incs})
        if(_i MATCHES "/Qt${_mod}$")
          list(APPEND _defs "-DZZ_HOUSE_QT_${_mod}_DIR=${_i}")
          break()
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} ${_defs} PARENT_SCOPE)
endfunction()

function(zz_check_house)
  get_property(_libs GLOBAL PROPERTY ZZ_HOUSE_LIBS)
  get_property(_free GLOBAL PROPERTY ZZ_HOUSE_WIDGET_FREE_DIRS)
  set(_table "# Written by zz_check_house: the libraries, their folders and links.\n")
  string(APPEND _table "set(ZZ_HOUSE_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\n")
  string(APPEND _table "set(ZZ_HOUSE_LIBS \"${_libs}\")\n")
  string(APPEND _table "set(ZZ_HOUSE_WIDGET_FREE_DIRS \"${_free}\")\n")
  string(APPEND _table "set(ZZ_HOUSE_WIRING \"${ZZ_HOUSE_WIRING}\")\n")
  foreach(_t ${_libs})
    get_property(_dir GLOBAL PROPERTY ZZ_HOUSE_${_t}_DIR)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_deps ${_t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(_deps ${_t} LINK_LIBRARIES)
    endif()
    if(NOT _deps)
      set(_deps "")
    endif()
    set(_model OFF)
    if(_t IN_LIST ARGN)
      set(_model ON)
    endif()
    string(APPEND _table "set(ZZ_HOUSE_${_t}_DIR \"${_dir}\")\n")
    string(APPEND _table "set(ZZ_HOUSE_${_t}_DEPS \"${_deps}\")\n")
    string(APPEND _table "set(ZZ_HOUSE_${_t}_MODEL ${_model})\n")
  endforeach()
  zz_house_qt_dirs(_qt)
  foreach(_d ${_qt})
    string(REGEX REPLACE "^-D([^=]+)=(.*)$" "set(\\1 \"\\2\")\n" _line "${_d}")
    string(APPEND _table "${_line}")
  endforeach()
  set(_file ${CMAKE_BINARY_DIR}/house-table.cmake)
  file(WRITE ${_file} "${_table}")
  # Fails the configuration now; the test catches what is written afterwards.
  set(ZZ_HOUSE_TABLE ${_file})
  include(${CMAKE_SOURCE_DIR}/cmake/CheckHouse.cmake)
  if(ZZ_BUILD_TESTS)
    add_test(NAME house_includes
             COMMAND ${CMAKE_COMMAND} -DZZ_HOUSE_TABLE=${_file} -P ${CMAKE_SOURCE_DIR}/cmake/CheckHouse.cmake)
  endif()
endfunction()
