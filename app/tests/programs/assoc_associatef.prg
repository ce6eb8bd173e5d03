' ASSOCIATEF offers the program for the foreign data files it reads (text/csv
' among them, known to every desktop) in the open-with list of its entry,
' and makes it the default for none of them; UNASSOCIATEF takes them out.
associatef
wfcreate u 1
text entry
entry.append(file) applications/tamrix.desktop
%types = entry.@line(6)
if @instr(%types, "MimeType=") <> 1 or @instr(%types, "text/csv;") = 0 then
  seterr "after ASSOCIATEF the entry's types are " + %types
endif
' A default line it writes names the application the desktop offered first.
if @fileexist(".config/mimeapps.list") then
  text choices
  choices.append(file) .config/mimeapps.list
  for !k = 1 to choices.@linecount
    if @instr(choices.@line(!k), "tamrix") > 0 then
      seterr "ASSOCIATEF made the program a default: " + choices.@line(!k)
    endif
  next
  delete choices
endif
unassociatef
delete entry
text entry
entry.append(file) applications/tamrix.desktop
if @instr(entry.@line(6), "text/csv") > 0 then
  seterr "after UNASSOCIATEF the entry's types are " + entry.@line(6)
endif
