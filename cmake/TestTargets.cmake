# qe_add_test(name sources...): a GoogleTest binary registered with CTest.
# In the Windows build it runs under Wine in one throwaway prefix per run,
# made inside the build tree by the fixture below.
if(WIN32)
  set(QE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(QE_WINE_RUN ${CMAKE_SOURCE_DIR}/tools/wine-run.sh)

  add_test(NAME wine_prefix_create COMMAND ${QE_WINE_RUN} --create ${QE_WINEPREFIX})
  set_tests_properties(wine_prefix_create PROPERTIES FIXTURES_SETUP wine_prefix)
  add_test(NAME wine_prefix_stop COMMAND ${QE_WINE_RUN} --stop ${QE_WINEPREFIX})
  set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine_prefix)
endif()

function(qe_add_test name)
  add_executable(${name} ${ARGN})
  if(WIN32)
    add_test(NAME ${name} COMMAND ${QE_WINE_RUN} ${QE_WINEPREFIX} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()
