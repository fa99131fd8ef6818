# The pages beside a binary that reads them, copied on every build so that an
# edited page reaches it without a relink.
#   qe_copy_pages(NAME FOLDER [SOURCE SUBFOLDER]...)
# copies html/ to FOLDER/html and each further SOURCE folder to
# FOLDER/html/SUBFOLDER ("." for html itself). Binaries sharing a folder
# depend on one NAME, so no two copies run into the same folder at once.
function(qe_copy_pages name folder)
  set(commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/html ${folder}/html)
  set(extra ${ARGN})
  while(extra)
    list(POP_FRONT extra source subfolder)
    list(APPEND commands
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${source} ${folder}/html/${subfolder})
  endwhile()
  add_custom_target(${name} ${commands} VERBATIM)
endfunction()
