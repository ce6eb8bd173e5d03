' The likely slip: UNASSOCIATEF before anything was associated. Nothing is
' there to take out, so nothing is written and no error stops the program.
unassociatef
if @fileexist("applications/tamrix.desktop") or @fileexist(".config/mimeapps.list") then
  seterr "UNASSOCIATEF wrote files"
endif
