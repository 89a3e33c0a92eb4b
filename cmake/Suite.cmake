# Shared build rules of the suite.
#
# Every area is two static libraries:
#   src/<area>/          logic   suite_logic_library(orvo_<area> ...)
#                        rules, SQL, formats, protocols: Qt Core, Gui, Sql,
#                        Network, SerialPort; never Widgets or PrintSupport
#   src/<area>/fenster/  windows suite_widgets_library(orvo_<area>_fenster ...)
#                        the windows of the area, binding controls to the logic
# Both are declared in the area's one CMakeLists.txt; every source below the
# folder is picked up, so a new file needs no edit there. At the end of the
# configuration suite_check_logic_targets() refuses any logic library that
# links Qt Widgets directly or through another library (Qt6::PrintSupport
# pulls Widgets in: printing on a QPrinter belongs to the windows side; PDF
# through QPdfWriter and painting through QPainter are Gui and fine).

option(SUITE_BUILD_TESTS "Build the test programs, benchmarks and development tools" ON)
option(SUITE_WERROR "Treat compiler warnings as errors" OFF)
option(SUITE_PCH "Precompile the Qt headers of the libraries" OFF)

set(SUITE_WARNINGS -Wall -Wextra)
if(SUITE_WERROR)
  list(APPEND SUITE_WARNINGS -Werror)
endif()
# For every target of the tree (libraries, programs, tests and their helper
# programs, benchmarks, tools), also one that forgets to ask for them.
add_compile_options(${SUITE_WARNINGS})

# Qt headers that nearly every source includes; precompiled once per library
# kind (logic, windows, tests) and shared by the libraries of that kind.
set(SUITE_PCH_LOGIC <QString> <QStringList> <QVariant> <QByteArray> <QDate> <QDateTime>
    <QSqlDatabase> <QSqlQuery> <QSqlRecord> <QObject> <QColor>
    <functional> <memory> <optional> <vector>)
set(SUITE_PCH_WIDGETS ${SUITE_PCH_LOGIC} <QWidget> <QDialog> <QLabel> <QLineEdit> <QComboBox>
    <QCheckBox> <QPushButton> <QTreeWidget> <QVBoxLayout> <QHBoxLayout> <QAction>)

# The sources of a folder, recursively, without child folders that build a
# library of their own (they have a CMakeLists.txt) and without the excluded
# sub-folders.
function(_suite_sources out folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  file(GLOB _children LIST_DIRECTORIES true ${folder}/*)
  foreach(child IN LISTS _children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      list(FILTER _src EXCLUDE REGEX "^${child}/")
    endif()
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "^${folder}/${ex}/")
  endforeach()
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

function(_suite_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY SUITE_${kind}_TARGETS ${name})
  if(SUITE_PCH)
    _suite_pch(${name} ${kind})
  endif()
endfunction()

# One precompiled header per kind, reused by every further library of it.
function(_suite_pch name kind)
  get_property(_first GLOBAL PROPERTY SUITE_PCH_${kind}_FIRST)
  if(_first)
    target_precompile_headers(${name} REUSE_FROM ${_first})
  else()
    set_property(GLOBAL PROPERTY SUITE_PCH_${kind}_FIRST ${name})
    target_precompile_headers(${name} PRIVATE ${SUITE_PCH_${kind}})
  endif()
endfunction()

# suite_logic_library(<name> [LIBS ...]): the logic of the calling folder's
# area: every source below it except fenster/ and sub-areas with their own
# CMakeLists.txt. Links no widgets (checked at the end of the configuration).
function(suite_logic_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  _suite_sources(_src ${CMAKE_CURRENT_SOURCE_DIR} EXCLUDE fenster)
  _suite_library(${name} LOGIC SOURCES ${_src} LIBS ${ARG_LIBS})
endfunction()

# suite_widgets_library(<name> [LIBS ...]): the windows of the calling
# folder's area, every source below its fenster/ folder. Links Qt Widgets.
function(suite_widgets_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  _suite_sources(_src ${CMAKE_CURRENT_SOURCE_DIR}/fenster)
  _suite_library(${name} WIDGETS SOURCES ${_src} LIBS Qt6::Widgets ${ARG_LIBS})
endfunction()

# Everything a target links, directly or through other targets.
function(_suite_link_closure target out)
  set(_seen "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen OR NOT TARGET ${_t})
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_alias ${_t} ALIASED_TARGET)
    if(_alias)
      list(APPEND _todo ${_alias})
    endif()
    set(_deps "")
    get_target_property(_imported ${_t} IMPORTED)
    if(NOT _imported)
      get_target_property(_l ${_t} LINK_LIBRARIES)
      if(_l)
        list(APPEND _deps ${_l})
      endif()
    endif()
    get_target_property(_il ${_t} INTERFACE_LINK_LIBRARIES)
    if(_il)
      list(APPEND _deps ${_il})
    endif()
    foreach(_d IN LISTS _deps)
      # $<LINK_ONLY:x> and other generator expressions: take the names inside.
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+::[A-Za-z0-9_.+-]+|[A-Za-z0-9_.+-]+" _names "${_d}")
      foreach(_n IN LISTS _names)
        if(TARGET ${_n} AND NOT _n IN_LIST _seen)
          list(APPEND _todo ${_n})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# Refuses the configuration when a logic library links widgets (Qt Widgets,
# Qt PrintSupport or a windows library), directly or transitively, or when one
# of its sources includes a header of those modules.
function(suite_check_logic_targets)
  get_property(_logic GLOBAL PROPERTY SUITE_LOGIC_TARGETS)
  get_property(_widgets GLOBAL PROPERTY SUITE_WIDGETS_TARGETS)
  set(_forbidden Qt6::Widgets Qt6::PrintSupport Qt::Widgets Qt::PrintSupport ${_widgets})
  set(_errors "")
  foreach(t IN LISTS _logic)
    _suite_link_closure(${t} _closure)
    foreach(f IN LISTS _forbidden)
      if(f IN_LIST _closure)
        string(APPEND _errors "  ${t} links ${f}\n")
      endif()
    endforeach()
    get_target_property(_src ${t} SOURCES)
    get_target_property(_dir ${t} SOURCE_DIR)
    foreach(s IN LISTS _src)
      if(NOT IS_ABSOLUTE ${s})
        set(s ${_dir}/${s})
      endif()
      if(EXISTS ${s})
        file(STRINGS ${s} _hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](QtWidgets|QtPrintSupport)/")
        if(_hits)
          string(APPEND _errors "  ${t}: ${s} includes a widgets header\n")
        endif()
      endif()
    endforeach()
  endforeach()
  if(_errors)
    message(FATAL_ERROR "Logic libraries must not use Qt Widgets (windows go into the area's "
                        "fenster/ library):\n${_errors}")
  endif()
endfunction()

# suite_test(<name> [SERIAL] SOURCES ... [LIBS ...]): one GoogleTest
# executable, registered with CTest, run headless. SERIAL: its tests run
# while no other test runs (a device process on a pseudo-terminal that must
# answer within the protocol's time even when the whole suite runs at once).
function(suite_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${name} PRIVATE suite_test_support ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    SUITE_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/testdata")
  # No precompiled header for the test programs: Qt Test defines the
  # program's build folder for each of them, so none could share one.
  set(_serial)
  if(ARG_SERIAL)
    set(_serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C;LC_ALL=C" ${_serial})
endfunction()

# suite_program(<name> SOURCES ... [LIBS ...]): one program of the suite,
# stamped with the suite version.
function(suite_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE SUITE_EXE_VERSION="${PROJECT_VERSION}")
  # The version stamp in the program file, read without running it
  # (GetFileVersionText, shared/dateiversion.h).
  foreach(_teil MAJOR MINOR PATCH TWEAK)
    set(_v_${_teil} "${PROJECT_VERSION_${_teil}}")
    if(_v_${_teil} STREQUAL "")
      set(_v_${_teil} 0)
    endif()
  endforeach()
  set(_stempel ${CMAKE_CURRENT_BINARY_DIR}/${name}_dateiversion.cpp)
  file(CONFIGURE OUTPUT ${_stempel} CONTENT
       "#include \"shared/dateiversion.h\"\nORVO_DATEIVERSION_STEMPEL(${_v_MAJOR}, ${_v_MINOR}, ${_v_PATCH}, ${_v_TWEAK});\n")
  target_sources(${name} PRIVATE ${_stempel})
  install(TARGETS ${name} RUNTIME DESTINATION .)
endfunction()

include(GoogleTest)

# suite_embed_resources(<target> <prefix> <folder>): every file of the folder
# (recursively) compiled into the target as ":/<prefix>/<relative path>".
function(suite_embed_resources target prefix folder)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${folder}/*)
  list(FILTER _files EXCLUDE REGEX "/\\.")
  if(_files)
    qt_add_resources(${target} "${target}_${prefix}" PREFIX "/${prefix}" BASE ${folder} FILES ${_files})
  endif()
endfunction()
