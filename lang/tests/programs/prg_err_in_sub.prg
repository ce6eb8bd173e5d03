' expect: NOSUCH is not defined
' An error inside a subroutine names the subroutine's own line, not the
' line of the CALL.
wfcreate u 3
subroutine fill(series y)
  y = 1
  scalar q = nosuch + 1 ' stops here
endsub
series x = 0
call fill(x)
