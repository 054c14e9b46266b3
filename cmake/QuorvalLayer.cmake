# Helpers that keep each layer's CMakeLists to a list of files and its allowed dependencies.

# Warnings for our own code only; third-party headers come in as SYSTEM includes.
# -Wno-restrict: g++ 12 reports a false positive on "literal" + std::string at -O2.
set(QUORVAL_WARNINGS -Wall -Wextra -Werror -Wno-restrict)

# quorval_layer_headers(TARGET LAYER): TARGET includes the headers of src/LAYER as
# "LAYER/file.h". The include root is a folder in the build tree holding one link,
# LAYER -> src/LAYER, so that no other layer comes along with it.
function(quorval_layer_headers target layer)
  set(root ${PROJECT_BINARY_DIR}/layer-include/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# quorval_layer(NAME SOURCES ... PUBLIC ... PRIVATE ...): the static library quorval_<NAME>.
# A layer sees only its own headers and those of the libraries it links, so an include of a
# layer it does not depend on fails to compile even when that header needs no linking.
# PUBLIC: what the layer's headers include (its users need it too); PRIVATE: what only its
# sources include. scripts/check-layers keeps the arrows pointing down.
function(quorval_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(quorval_${name} STATIC ${ARG_SOURCES})
  if(EXISTS ${PROJECT_SOURCE_DIR}/src/${name})
    quorval_layer_headers(quorval_${name} ${name})
  endif()
  target_compile_options(quorval_${name} PRIVATE ${QUORVAL_WARNINGS})
  target_link_libraries(quorval_${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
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
