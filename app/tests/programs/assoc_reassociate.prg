' REASSOCIATE writes the program's file types into the desktop, forced: the
' MIME package, the desktop entry (handing files to a running instance) and
' the user's defaults for the types the entry opens (not the index files).
reassociate
wfcreate u 1
text entry
entry.append(file) applications/tamrix.desktop
%exec = entry.@line(4)
if @left(%exec, 6) <> "Exec=""" or @right(%exec, 15) <> """ --dde-open %f" then
  seterr "the entry's Exec line is " + %exec
endif
%types = entry.@line(6)
if @instr(%types, "application/x-tamrix-workfile;application/x-tamrix-program;") = 0 or @instr(%types, "x-tamrix-index") > 0 then
  seterr "the entry's types are " + %types
endif
