# Helpers that keep each layer's CMakeLists to a list of files and its allowed dependencies.

# Warnings for our own code only; third-party headers come in as SYSTEM includes.
# -Wno-restrict: g++ 12 reports a false positive on "literal" + std::string at -O2.
set(QUORVAL_WARNINGS -Wall -Wextra -Werror -Wno-restrict)

# quorval_layer(NAME SOURCES ... DEPENDS ...): the static library quorval_<NAME>.
function(quorval_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(quorval_${name} STATIC ${ARG_SOURCES})
  target_include_directories(quorval_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(quorval_${name} PRIVATE ${QUORVAL_WARNINGS})
  target_link_libraries(quorval_${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# quorval_tests(NAME SOURCES ... DEPENDS ...): the test program <NAME>_tests, run by CTest.
function(quorval_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name}_tests ${ARG_SOURCES})
  target_compile_options(${name}_tests PRIVATE ${QUORVAL_WARNINGS})
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPENDS} quorval_test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT "QUORVAL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
