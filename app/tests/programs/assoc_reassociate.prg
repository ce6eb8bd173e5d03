' REASSOCIATE writes the program's file types into the desktop, forced: the
' MIME package, the desktop entry (handing files to a running instance, the
' program's path without quotes, which the desktop's launchers run) and
' the user's defaults for the types the entry opens (not the index files).
reassociate
wfcreate u 1
text entry
entry.append(file) applications/tamrix.desktop
%exec = entry.@line(4)
if @left(%exec, 6) <> "Exec=/" or @instr(%exec, """") > 0 or @right(%exec, 14) <> " --dde-open %f" then
  seterr "the entry's Exec line is " + %exec
endif
%types = entry.@line(6)
if @instr(%types, "application/x-tamrix-workfile;application/x-tamrix-program;") = 0 or @instr(%types, "x-tamrix-index") > 0 then
  seterr "the entry's types are " + %types
endif
' The user's defaults: the program for each type the entry opens, and for
' no foreign type (a foreign type's line names the application the desktop
' offered first, which stays the default).
text choices
choices.append(file) .config/mimeapps.list
if @len(choices.@line(1)) <> @len("[Default Applications]") or choices.@line(1) <> "[Default Applications]" then
  seterr "the defaults begin with " + choices.@line(1)
endif
for %type workfile program addin-package database
  if choices.@line(@wfind("workfile program addin-package database", %type) + 1) <> "application/x-tamrix-" + %type + "=tamrix.desktop;" then
    seterr "the default for " + %type + " is " + choices.@line(@wfind("workfile program addin-package database", %type) + 1)
  endif
next
for !k = 6 to choices.@linecount
  if @instr(choices.@line(!k), "tamrix") > 0 then
    seterr "the program became a default: " + choices.@line(!k)
  endif
next
