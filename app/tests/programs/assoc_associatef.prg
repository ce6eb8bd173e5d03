' ASSOCIATEF offers the program for the foreign data files it reads (text/csv
' among them, known to every desktop) in the open-with list of its entry,
' never for text/plain, the parent of every text format, and writes no
' default; UNASSOCIATEF takes them out.
associatef
wfcreate u 1
text entry
entry.append(file) applications/tamrix.desktop
%types = entry.@line(6)
if @instr(%types, "MimeType=") <> 1 or @instr(%types, "text/csv;") = 0 or @instr(%types, "text/plain") > 0 then
  seterr "after ASSOCIATEF the entry's types are " + %types
endif
if @fileexist(".config/mimeapps.list") then
  seterr "ASSOCIATEF wrote defaults"
endif
unassociatef
delete entry
text entry
entry.append(file) applications/tamrix.desktop
if @instr(entry.@line(6), "text/csv") > 0 then
  seterr "after UNASSOCIATEF the entry's types are " + entry.@line(6)
endif
