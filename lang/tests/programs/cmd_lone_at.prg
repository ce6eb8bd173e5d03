' An "@" that starts no function name, with a blank or the line's end after
' it, ends the token lists of the command words. Where nothing may follow
' such an "@" (a list of names, an assignment), the line is refused with a
' message that names the "@", and nothing of it is done.
include _fn_checks
wfcreate u 4
series x = 1
series y = 2
series w = 7
%why = "without a function name is not allowed"

call fails("delete x @ y", %why)
call fails("delete @ x", %why)
if not @isobject("x") or not @isobject("y") then
  call fail("a refused delete removed x or y")
endif
call fails("rename x @", %why)
call fails("rename x z y @", %why)
if not @isobject("z") or @isobject("x") then
  call fail("rename x z y @ did not rename x before the @")
endif
rename z x
call fails("sort x @ y", %why)
call fails("copy x z @ y", %why)
call fails("copy x @", %why)
if @isobject("z") then
  call fail("a refused copy made z")
endif
call fails("store x @ y", %why)
call fails("fetch x @", %why)

' Assignments: the text after the "@" was dropped, or the "@" read as a name.
call fails("series w = x @ y", %why)
call fails("genr w = y @", %why)
call fails("w = x @ y ' a comment", %why)
call nearobs("w", "7 7 7 7", 0)

' Inside quotes or parentheses, and in front of a name, an "@" is no such one.
alpha s = "a @ b"
if @len(s(1)) <> @len("a @ b") or s(1) <> "a @ b" then
  call fail("alpha s = ""a @ b"" gives [" + s(1) + "]")
endif
series v = @abs(-x) + 1 ' @ after a comment mark
call nearobs("v", "2 2 2 2", 0)
delete v s
