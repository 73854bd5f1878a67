# The house's include rules, read from the sources themselves (link lines alone
# can be passed by an include that happens to resolve):
#  - no file in a model folder includes a Qt Widgets header;
#  - every library lists in its own dependencies each library and package whose
#    headers its folder includes;
#  - a window reaches the program through the context it is handed: outside the
#    wiring that builds the context (ZZ_HOUSE_WIRING, files or folders), no file
#    of a window library uses the central object or the host through a global.
# Run at configure time (included with the variables below set) and as the CTest
# test house_includes:  cmake -DZZ_HOUSE_TABLE=<build>/house-table.cmake -P CheckHouse.cmake
#
# The table sets ZZ_HOUSE_LIBS (targets); per target <t>: ZZ_HOUSE_<t>_DIR,
# ZZ_HOUSE_<t>_DEPS, ZZ_HOUSE_<t>_MODEL; ZZ_HOUSE_WIDGET_FREE_DIRS (further
# folders held to the Widgets rule only) and ZZ_HOUSE_QT_<Module>_DIR.
cmake_minimum_required(VERSION 3.25)
if(ZZ_HOUSE_TABLE)
  include(${ZZ_HOUSE_TABLE})
endif()

# Packages whose headers are included by name: header -> target.
set(_zz_pkg_headers sqlite3.h jpeglib.h mdbtools.h glib.h)
set(_zz_pkg_targets SQLite::SQLite3 JPEG::JPEG PkgConfig::LIBMDB PkgConfig::LIBMDB)
# A header found in several modules (the forwarding headers QtWidgets keeps) is
# taken as the first one's.
set(_zz_qt_modules Core Gui Network Test Widgets)

# The Qt module (or empty) that serves the header <_inc>.
function(_zz_qt_module_of inc out)
  set(_m "")
  foreach(_mod ${_zz_qt_modules})
    if(inc MATCHES "^Qt${_mod}/" OR (ZZ_HOUSE_QT_${_mod}_DIR AND EXISTS "${ZZ_HOUSE_QT_${_mod}_DIR}/${inc}"))
      set(_m ${_mod})
      break()
    endif()
  endforeach()
  set(${out} "${_m}" PARENT_SCOPE)
endfunction()

# Whether the listed dependencies give the Qt module: Widgets brings Gui, and
# every module brings Core.
function(_zz_qt_listed mod deps out)
  set(_ok FALSE)
  if("Qt6::${mod}" IN_LIST deps)
    set(_ok TRUE)
  elseif(mod STREQUAL "Gui" AND "Qt6::Widgets" IN_LIST deps)
    set(_ok TRUE)
  elseif(mod STREQUAL "Core")
    foreach(_m ${_zz_qt_modules})
      if("Qt6::${_m}" IN_LIST deps)
        set(_ok TRUE)
      endif()
    endforeach()
  endif()
  set(${out} ${_ok} PARENT_SCOPE)
endfunction()

function(_zz_sources_of dir out)
  file(GLOB_RECURSE _src ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
  list(FILTER _src EXCLUDE REGEX "/CMakeFiles/")
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

function(_zz_includes_of file out)
  file(STRINGS ${file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(_incs)
  foreach(_l ${_lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]+[>\"]).*$" "\\1" _i "${_l}")
    list(APPEND _incs "${_i}")
  endforeach()
  set(${out} "${_incs}" PARENT_SCOPE)
endfunction()

set(_zz_faults)

# Folder (relative to the source root) -> target, longest folder first.
set(_zz_dirs)
foreach(_t ${ZZ_HOUSE_LIBS})
  file(RELATIVE_PATH _rel ${ZZ_HOUSE_SOURCE_DIR} ${ZZ_HOUSE_${_t}_DIR})
  set(_zz_target_of_${_rel} ${_t})
  list(APPEND _zz_dirs ${_rel})
endforeach()

foreach(_t ${ZZ_HOUSE_LIBS})
  set(_deps "${ZZ_HOUSE_${_t}_DEPS}")
  _zz_sources_of(${ZZ_HOUSE_${_t}_DIR} _files)
  foreach(_f ${_files})
    file(RELATIVE_PATH _frel ${ZZ_HOUSE_SOURCE_DIR} ${_f})
    _zz_includes_of(${_f} _incs)
    foreach(_inc ${_incs})
      string(SUBSTRING "${_inc}" 1 -1 _name)
      string(REGEX REPLACE "[>\"]$" "" _name "${_name}")
      if(_inc MATCHES "^\"")
        # A project header: its folder's library must be listed.
        set(_need "")
        set(_best 0)
        foreach(_d ${_zz_dirs})
          string(LENGTH "${_d}" _len)
          string(FIND "${_name}" "${_d}/" _at)
          if(_at EQUAL 0 AND _len GREATER _best)
            set(_need ${_zz_target_of_${_d}})
            set(_best ${_len})
          endif()
        endforeach()
        if(_need AND NOT _need STREQUAL _t AND NOT _need IN_LIST _deps)
          list(APPEND _zz_faults "${_frel} includes ${_name}, but ${_t} does not list ${_need}")
        endif()
      else()
        list(FIND _zz_pkg_headers "${_name}" _pi)
        if(_pi GREATER -1)
          list(GET _zz_pkg_targets ${_pi} _need)
          if(NOT _need IN_LIST _deps)
            list(APPEND _zz_faults "${_frel} includes <${_name}>, but ${_t} does not list ${_need}")
          endif()
          continue()
        endif()
        _zz_qt_module_of("${_name}" _mod)
        if(NOT _mod)
          continue()
        endif()
        if(_mod STREQUAL "Widgets" AND ZZ_HOUSE_${_t}_MODEL)
          list(APPEND _zz_faults "${_frel} includes <${_name}>: ${_t} is a model library, Qt Widgets belong under ui/")
          continue()
        endif()
        _zz_qt_listed(${_mod} "${_deps}" _ok)
        if(NOT _ok)
          list(APPEND _zz_faults "${_frel} includes <${_name}>, but ${_t} does not list Qt6::${_mod}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# The program's globals, outside the wiring: `Zezozida->` and `windowHost()`.
foreach(_t ${ZZ_HOUSE_LIBS})
  if(ZZ_HOUSE_${_t}_MODEL)
    continue()
  endif()
  _zz_sources_of(${ZZ_HOUSE_${_t}_DIR} _files)
  foreach(_f ${_files})
    file(RELATIVE_PATH _frel ${ZZ_HOUSE_SOURCE_DIR} ${_f})
    set(_wiring FALSE)
    foreach(_w ${ZZ_HOUSE_WIRING})
      string(FIND "${_frel}" "${_w}/" _at)
      if(_frel STREQUAL _w OR _at EQUAL 0)
        set(_wiring TRUE)
      endif()
    endforeach()
    if(NOT _wiring)
      file(STRINGS ${_f} _uses REGEX "Zezozida[ \t]*->|windowHost[ \t]*\\(")
      if(_uses)
        list(APPEND _zz_faults "${_frel} reaches the program through a global: a window uses its context")
      endif()
    endif()
  endforeach()
endforeach()

# Folders held to the Widgets rule alone (the model test programs).
foreach(_dir ${ZZ_HOUSE_WIDGET_FREE_DIRS})
  _zz_sources_of(${_dir} _files)
  foreach(_f ${_files})
    file(RELATIVE_PATH _frel ${ZZ_HOUSE_SOURCE_DIR} ${_f})
    _zz_includes_of(${_f} _incs)
    foreach(_inc ${_incs})
      if(_inc MATCHES "^<")
        string(REGEX REPLACE "^<(.*)>$" "\\1" _name "${_inc}")
        _zz_qt_module_of("${_name}" _mod)
        if(_mod STREQUAL "Widgets")
          list(APPEND _zz_faults "${_frel} includes <${_name}>: a model test program never sees Qt Widgets")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(_zz_faults)
  list(JOIN _zz_faults "\n  " _text)
  message(FATAL_ERROR "The house's include rules are broken:\n  ${_text}")
endif()
