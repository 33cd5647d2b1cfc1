# Helpers that keep every folder's CMakeLists short and alike.
include(GoogleTest)

# Headers are included as "folder/Header.h". No target sees the source tree itself: each
# library publishes a folder in the build tree holding links to exactly its own headers, so
# a library that includes a header of a library above it (or of a neighbour in the same
# folder it does not link) fails to compile.
set(QV_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
file(REMOVE_RECURSE ${QV_INCLUDE_ROOT})
set_property(GLOBAL PROPERTY QV_OWNED_HEADERS "")
set_property(GLOBAL PROPERTY QV_LIBRARY_FOLDERS "")

# Links each header (a path relative to the current source folder) into <root> under its
# path from the project root.
function(qv_link_headers root)
  foreach(header IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
               OUTPUT_VARIABLE absolute)
    if(NOT EXISTS ${absolute})
      message(FATAL_ERROR "${absolute}: no such header")
    endif()
    cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
    cmake_path(GET name PARENT_PATH folder)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(CREATE_LINK ${absolute} ${root}/${name} SYMBOLIC)
  endforeach()
endfunction()

# qv_library_headers(<library> [HEADERS <header-only files...>])
# Publishes the headers of <library>: the header beside each of its sources plus the listed
# header-only files. A header belongs to exactly one library.
function(qv_library_headers library)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  get_target_property(sources ${library} SOURCES)
  if(NOT sources)
    set(sources "")
  endif()
  set(headers ${ARG_HEADERS})
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" header ${source})
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
        list(APPEND headers ${header})
      endif()
    endif()
  endforeach()

  get_property(owned GLOBAL PROPERTY QV_OWNED_HEADERS)
  foreach(header IN LISTS headers)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
               OUTPUT_VARIABLE absolute)
    if(absolute IN_LIST owned)
      message(FATAL_ERROR "${absolute} is published by two libraries (the second is ${library})")
    endif()
    set_property(GLOBAL APPEND PROPERTY QV_OWNED_HEADERS ${absolute})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QV_LIBRARY_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})

  set(root ${QV_INCLUDE_ROOT}/${library})
  qv_link_headers(${root} ${headers})
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${library} INTERFACE ${root})
  else()
    target_include_directories(${library} PUBLIC ${root})
  endif()
endfunction()

# Fails the configuration when a header of a library folder belongs to no library: it
# could not be included from anywhere. Test helpers (tests/) are not library headers.
function(qv_check_header_owners)
  get_property(folders GLOBAL PROPERTY QV_LIBRARY_FOLDERS)
  get_property(owned GLOBAL PROPERTY QV_OWNED_HEADERS)
  list(REMOVE_DUPLICATES folders)
  set(orphans "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${folder}/*.h)
    foreach(header IN LISTS headers)
      if(NOT header MATCHES "/tests/" AND NOT header IN_LIST owned)
        list(APPEND orphans ${header})
      endif()
    endforeach()
  endforeach()
  if(orphans)
    list(REMOVE_DUPLICATES orphans)
    list(JOIN orphans "\n  " text)
    message(FATAL_ERROR "Headers no library publishes (name them in the HEADERS of "
                        "qv_library_headers in their folder):\n  ${text}")
  endif()
endfunction()

# Test programs see their libraries' headers and the test helpers of every tests/ folder.
set(QV_TEST_SUPPORT_ROOT ${QV_INCLUDE_ROOT}/test-support)

# qv_add_test_support(<target>)
# Lets <target> include the helpers in tests/ of the current folder and of folders below.
function(qv_add_test_support target)
  file(GLOB helpers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  qv_link_headers(${QV_TEST_SUPPORT_ROOT} ${helpers})
  target_include_directories(${target} PRIVATE ${QV_TEST_SUPPORT_ROOT})
endfunction()

# qv_add_tests(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per folder; every test case becomes a CTest test.
function(qv_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Where a test finds the files kept beside it (scripts, fixtures); __FILE__ cannot tell,
  # since ccache compiles with paths relative to the build.
  target_compile_definitions(${name} PRIVATE QV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests")
  qv_add_test_support(${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QV_PLATFORM=headless;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()
