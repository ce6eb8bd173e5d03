' SETMERGE takes its corners in either order: SETMERGE(C1:A1) merges A1 to
' C1 with the content of C1, its anchor, and a saved HTML or RTF file shows
' one cell over the three columns with that content, as SETMERGE(A1:C1)
' shows A1's. Repeating the command undoes the merge.
include ../../../data/tests/programs/_view_checks

' The lines of a file that hold the text, joined into %found.
subroutine linesof(string %file, string %holding)
  if @isobject("read_back") then
    delete read_back
  endif
  text read_back
  read_back.append(file) {%file}
  %found = ""
  for !lo_i = 1 to read_back.@linecount
    if @instr(read_back.@line(!lo_i), %holding) > 0 then
      %found = %found + read_back.@line(!lo_i) + "|"
    endif
  next
  delete read_back
endsub

wfcreate u 3
for %corners c1:a1 a1:c1
  if @isobject("t") then
    delete t
  endif
  table(2, 3) t
  t(1, 1) = "left"
  t(1, 3) = "right"
  t.setmerge({%corners})
  %anchor = "left"
  %hidden = "right"
  if %corners = "c1:a1" then
    %anchor = "right"
    %hidden = "left"
  endif
  t.save(t=html) merged
  call linesof("merged.htm", "colspan=3")
  if @instr(%found, ">" + %anchor + "</td>") = 0 then
    call fail("SETMERGE(" + %corners + ") saved as HTML spans [" + %found + "]")
  endif
  call linesof("merged.htm", ">" + %hidden + "<")
  if @len(%found) > 0 then
    call fail("SETMERGE(" + %corners + ") still shows " + %hidden)
  endif
  t.save(t=rtf) merged
  call linesof("merged.rtf", "\clmgf")
  if @len(%found) = 0 then
    call fail("SETMERGE(" + %corners + ") saved as RTF merges nothing")
  endif
  t.setmerge({%corners})
  t.save(t=html) unmerged
  call linesof("unmerged.htm", "colspan")
  if @len(%found) > 0 then
    call fail("SETMERGE(" + %corners + ") twice leaves " + %found)
  endif
next
