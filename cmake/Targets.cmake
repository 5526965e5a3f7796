# One library per folder. Sources are picked up from the folder, so adding a file needs no edit here.
# -Wrestrict, -Wstringop-overflow: g++ 12 reports false positives inside the standard library at -O3
# (known compiler bugs).
set(SKYWHEEL_WARNINGS -Wall -Wextra -Wpedantic -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SKYWHEEL_WARNINGS -Wno-restrict -Wno-stringop-overflow)
endif()

function(skywheel_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    # Header-only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SKYWHEEL_WARNINGS}>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# A test executable per folder under tests/, registered with ctest case by case.
function(skywheel_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()  # an empty test folder
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${SKYWHEEL_WARNINGS})
  target_link_libraries(${name} PRIVATE skywheel_testing ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${name} skywheel_assets)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SKYWHEEL_ASSETS=${CMAKE_BINARY_DIR}/assets;SKYWHEEL_TEST_BIN=${CMAKE_BINARY_DIR}")
endfunction()
