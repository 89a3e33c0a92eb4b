# Shared build rules of the suite.

set(SUITE_WARNINGS -Wall -Wextra)

# suite_area_library(<name> [LIBS ...]): a static library of all sources below
# the calling folder.
function(suite_area_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # A sub-area with its own CMakeLists builds its own library.
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS _children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      list(FILTER _src EXCLUDE REGEX "^${child}/")
    endif()
  endforeach()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# suite_test(<name> SOURCES ... [LIBS ...]): one GoogleTest executable,
# registered with CTest, run headless.
function(suite_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${name} PRIVATE suite_test_support ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    SUITE_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/testdata")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C;LC_ALL=C")
endfunction()

# suite_program(<name> SOURCES ... [LIBS ...]): one program of the suite,
# stamped with the suite version.
function(suite_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE SUITE_EXE_VERSION="${PROJECT_VERSION}")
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
