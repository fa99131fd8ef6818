# qe_add_test(name sources...): a GoogleTest binary registered with CTest.
# In the Windows build it runs under Wine in one throwaway prefix per run,
# made inside the build tree by the fixture below.

# Every test has a time-out that only a hang reaches: several times its
# longest run on a machine loaded several times over its cores (a test binary
# or a step of the prefix's fixture at most 2 minutes, an end-to-end script 5).
set(QE_TEST_TIMEOUT 900)
set(QE_E2E_TIMEOUT 1800)

if(WIN32)
  set(QE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(QE_WINE_RUN ${CMAKE_SOURCE_DIR}/tools/wine-run.sh)

  # Made with a home folder of the run's own, empty: the whole-program test
  # runs with it too and finds it still empty. A program that crashes in it
  # ends with its backtrace rather than hanging.
  set(QE_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
  add_test(NAME wine_prefix_create
    COMMAND sh -c "rm -rf \"$2\" && mkdir \"$2\" && HOME=\"$2\" \"$0\" --create \"$1\" &&
      HOME=\"$2\" exec \"$0\" --crashes-end \"$1\""
      ${QE_WINE_RUN} ${QE_WINEPREFIX} ${QE_TEST_HOME})
  set_tests_properties(wine_prefix_create PROPERTIES FIXTURES_SETUP wine_prefix
    TIMEOUT ${QE_TEST_TIMEOUT})
  # Wine's desktop, held from here to the server's end by a program whose
  # output goes nowhere: no test brings one up and waits on it.
  add_test(NAME wine_desktop_keeper
    COMMAND sh -c "setsid \"$0\" \"$1\" \"$2\" </dev/null >/dev/null 2>&1 &
      exec \"$0\" \"$1\" \"$2\" --wait </dev/null >/dev/null 2>&1"
      ${QE_WINE_RUN} ${QE_WINEPREFIX} $<TARGET_FILE:desktop_keeper>)
  set_tests_properties(wine_desktop_keeper PROPERTIES FIXTURES_SETUP wine_prefix
    DEPENDS wine_prefix_create TIMEOUT ${QE_TEST_TIMEOUT})
  add_test(NAME wine_prefix_user_folders
    COMMAND ${CMAKE_SOURCE_DIR}/tests/wine_prefix_links.sh ${QE_WINEPREFIX})
  set_tests_properties(wine_prefix_user_folders PROPERTIES FIXTURES_REQUIRED wine_prefix
    TIMEOUT ${QE_TEST_TIMEOUT})
  add_test(NAME wine_prefix_stop COMMAND ${QE_WINE_RUN} --stop ${QE_WINEPREFIX})
  set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine_prefix
    TIMEOUT ${QE_TEST_TIMEOUT})
endif()

# Test code wants no heavy optimisation; the code under test keeps the build's.
set(QE_TEST_OPTIMIZATION $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)

# The Windows headers every Windows test includes, compiled once by the first
# test binary and reused by the others. (GCC drops the system-header mark of
# what a precompiled header holds, which makes the C++ library's headers warn:
# they stay out.)
function(qe_precompile_test_headers name)
  get_property(owner GLOBAL PROPERTY QE_TEST_PCH_OWNER)
  if(owner)
    target_precompile_headers(${name} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${name} PRIVATE <windows.h>)
    set_property(GLOBAL PROPERTY QE_TEST_PCH_OWNER ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${QE_TEST_TIMEOUT})
endfunction()

function(qe_add_test name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${QE_TEST_OPTIMIZATION})
  if(WIN32)
    add_test(NAME ${name} COMMAND ${QE_WINE_RUN} ${QE_WINEPREFIX} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
    qe_precompile_test_headers(${name})
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${QE_TEST_TIMEOUT})
endfunction()
