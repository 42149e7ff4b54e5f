# Project-wide helpers.

# Warnings for the project's own code, treated as errors. Plain char is unsigned everywhere so
# byte comparisons on server data behave the same on every target.
#
# GCC 12 at -O3 (Release) reports -Wrestrict inside its own std::basic_string copy routines where
# no overlap can occur (GCC bug 105651, fixed in GCC 13); that one warning is left off there.
function(zorv_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Werror -Wno-unused-parameter -funsigned-char)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# zorv_add_test(<name> LABEL <area> SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>])
# One GoogleTest executable registered as one CTest test carrying the area label
# (platform, data, comm, ui, e2e), so `ctest -L <area>` runs one area alone.
function(zorv_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "zorv_add_test(${name}): LABEL is required")
  endif()
  add_executable(${name} ${T_SOURCES})
  zorv_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  add_test(NAME ${name} COMMAND ${name})
  set(env "ZORV_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "ZORV_BIN_DIR=${ZORV_BIN_DIR}" ${T_ENV})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()

# Adds every sub-folder of the current source folder that has its own CMakeLists.txt.
function(zorv_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
