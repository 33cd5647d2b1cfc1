# Helpers that keep every folder's CMakeLists short and alike.
include(GoogleTest)

# qv_add_tests(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per folder; every test case becomes a CTest test.
function(qv_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Where a test finds the files kept beside it (scripts, fixtures); __FILE__ cannot tell,
  # since ccache compiles with paths relative to the build.
  target_compile_definitions(${name} PRIVATE QV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QV_PLATFORM=headless;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()
