' Workfile names of 239 to 255 bytes, legal on the file system, save and
' open again: the partial file written beside the target, NAME.~partial.PID.N,
' was longer than the longest name and WFSAVE said "File name too long". A
' native database whose journal's name would pass the longest name is
' refused when it is made, not made and then refused every STORE.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 5
series x = @trend
for !length = 239 to 251 step 4
  %name = ""
  for !i = 1 to !length
    %name = %name + "w"
  next
  wfsave {%name}
  wfopen {%name}.wf1
  if @sum(x) <> 10 then
    call fail("the workfile of a " + @str(!length + 4) + "-byte name did not come back")
  endif
  wfclose
next
%base = ""
for !i = 1 to 246
  %base = %base + "d"
next
call fails("dbcreate " + %base, "File name too long")
if @fileexist(%base + ".tdb") then
  call fail("the refused database was made")
endif
%base = @left(%base, 200)
dbcreate {%base}
store x
if @len(@upper(@trim(@wlookup(%base + "::*")))) <> @len("X") or @upper(@trim(@wlookup(%base + "::*"))) <> "X" then
  call fail("STORE into a database of a 200-character name failed")
endif
