# write_if_changed(FILE TEXT): writes TEXT to FILE only when FILE does not
# already hold it, so that a script run at each build that writes the same
# text does not make what depends on the file build again.
function(write_if_changed file text)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()
