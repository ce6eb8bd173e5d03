' @REPLACE whose result would pass the longest string says "String too
' large", as joining two long strings does; it once said "Out of memory".
include _fn_checks
wfcreate u 3
%a = "x"
for !i = 1 to 20
  %a = %a + %a
next
call fails("%r = @replace(%a, ""x"", ""xxxxxxxxxxxxxxxxxxxx"")", "String too large")
call fails("%r = %a + %a", "String too large")
' Below the limit the result is whole.
%r = @replace(%a, "x", "y", 3)
!n = @len(%r)
%head = @left(%r, 4)
if !n <> 1048576 or %head <> "yyyx" then
  call fail("@REPLACE of three gave " + %head + " of length " + @str(!n))
endif
