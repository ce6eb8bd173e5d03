' The path words give folders, each ending in a slash: the program's own
' folder, the temporary folder, the default data folder, the program
' binary's folder and the add-ins folder.
' A folder may hold blanks ("Tamrix Addins"): each word is read on its own.
for %w runpath temppath datapath txpath addinspath
  %p = @{%w}
  if @len(%p) = 0 or @right(%p, 1) <> "/" then
    seterr "a path word gives [" + %p + "]"
  endif
next
if @right(@runpath, 1) <> "/" or @instr(@runpath, "programs") = 0 then
  seterr "@RUNPATH is not the program's folder: " + @runpath
endif
