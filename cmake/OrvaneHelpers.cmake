# Warnings on for the project's own code; fatal only when ORVANE_WERROR is on (the test script and CI turn it on,
# a user's plain build never stops on a warning that a newer or older compiler invents).
function(orvane_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(ORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 reports a "restrict" overlap inside std::string's own copy when a literal and a string are added
  # (a known false positive of that compiler, fixed in GCC 13); it says nothing about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# orvane_test(NAME name SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
# Tests run with XDG_CONFIG_HOME pointed at a folder of the build tree, never at a real user's settings.
function(orvane_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ORVANE_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  orvane_warnings(${T_NAME})
  target_compile_definitions(${T_NAME} PRIVATE
    ORVANE_SHARED_DIR="${ORVANE_SHARED_DIR}"
    ORVANE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${T_NAME}
    PROPERTIES ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config"
    DISCOVERY_TIMEOUT 60)
endfunction()
