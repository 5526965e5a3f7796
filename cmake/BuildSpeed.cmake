# Keeps a fresh `make test` quick on two cores (README "Where the build time goes").
#  - Precompiled headers: nlohmann-json, glm and GoogleTest/GoogleMock cost 1-3 s to parse in every
#    file that includes them (nearly all do). They are parsed once per build folder instead: one
#    header for the libraries, one for the tests, each shared by every target of its kind.
#  - Test folders compile as unity units (up to 8 test files per compile), so GoogleTest's and
#    json's templates are instantiated and optimised once per unit instead of once per file.
# With SKYWHEEL_FAST_BUILD=OFF every file compiles on its own with nothing forced in: the check that
# each file includes what it uses and that no two test files of a folder clash.
option(SKYWHEEL_FAST_BUILD "Precompiled headers for the libraries and tests, unity test units" ON)

# The browser build's toolchain is checked on its own, file by file.
if(EMSCRIPTEN)
  set(SKYWHEEL_FAST_BUILD OFF)
endif()

# Extra flags for the tests' own files, after the build type's: the sanitizer build compiles them at
# -O0 (the code under test keeps the build's level; a test body is asserts, cheap to run unoptimised
# and costly to optimise with the sanitizers' checks in it).
set(SKYWHEEL_TEST_FLAGS "" CACHE STRING "Extra compile flags for the test files")
separate_arguments(SKYWHEEL_TEST_FLAGS_LIST UNIX_COMMAND "${SKYWHEEL_TEST_FLAGS}")

# Third-party headers only: a change to the game's own headers never rebuilds them.
set(SKYWHEEL_LIBRARY_PCH <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
  <glm/gtc/matrix_transform.hpp> <functional> <memory> <string> <vector> <unordered_map>)
set(SKYWHEEL_TEST_PCH <gtest/gtest.h> <gmock/gmock.h> ${SKYWHEEL_LIBRARY_PCH} <filesystem>)

# g++ 12 loses track of what came from a system header once it is precompiled, and then reports
# its known false -Warray-bounds / -Wstringop-overread positives from inside libstdc++'s string
# code at -O3 (only with the precompiled header; the file-by-file build keeps the warnings). Another
# libstdc++ false positive that shows only with the precompiled header belongs here too.
set(SKYWHEEL_PCH_WARNINGS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(SKYWHEEL_PCH_WARNINGS -Wno-array-bounds -Wno-stringop-overread)
endif()

if(SKYWHEEL_FAST_BUILD)
  # The libraries' header is made by a target of its own with the libraries' flags, so it does not
  # depend on which library happens to be defined first.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/skywheel_pch.cpp
    CONTENT "// Carries the libraries' precompiled header.\n")
  add_library(skywheel_pch OBJECT ${CMAKE_BINARY_DIR}/skywheel_pch.cpp)
  target_compile_options(skywheel_pch PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SKYWHEEL_WARNINGS}>)
  target_link_libraries(skywheel_pch PRIVATE glm::glm nlohmann_json::nlohmann_json)
  target_precompile_headers(skywheel_pch PRIVATE ${SKYWHEEL_LIBRARY_PCH})
endif()

# A library (or a program built like one) parses the heavy headers from the shared header.
function(skywheel_fast_library target)
  if(SKYWHEEL_FAST_BUILD)
    target_precompile_headers(${target} REUSE_FROM skywheel_pch)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SKYWHEEL_PCH_WARNINGS}>)
  endif()
endfunction()

# The test support library: carries the tests' shared header.
function(skywheel_fast_test_support target)
  if(SKYWHEEL_FAST_BUILD)
    target_precompile_headers(${target} PRIVATE ${SKYWHEEL_TEST_PCH})
    target_compile_options(${target} PRIVATE ${SKYWHEEL_PCH_WARNINGS})
  endif()
  target_compile_options(${target} PRIVATE ${SKYWHEEL_TEST_FLAGS_LIST})
endfunction()

# A test executable: unity units over the tests' shared header.
function(skywheel_fast_test target)
  if(SKYWHEEL_FAST_BUILD)
    target_precompile_headers(${target} REUSE_FROM skywheel_testing)
    target_compile_options(${target} PRIVATE ${SKYWHEEL_PCH_WARNINGS})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_compile_options(${target} PRIVATE ${SKYWHEEL_TEST_FLAGS_LIST})
endfunction()
