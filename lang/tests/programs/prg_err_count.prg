' Counting errors: with SETMAXERRS above the count a failing line is
' counted and the program goes on; @ERRORCOUNT and @MAXERRCOUNT read the
' count and the limit, @LASTERRSTR and @LASTERRNUM the last error (until the
' next statement that reads neither); SETERR raises an error of its own
' text, SETERRCOUNT sets the count and CLEARERRS clears it. (The values are
' kept and checked once the limit is 1 again, so that a failed check stops
' the program.)
include _fn_checks
wfcreate u 2
!c0 = @errorcount
!max0 = @maxerrcount
setmaxerrs 7 + 0.9
!max1 = @maxerrcount
scalar a = nosuch + 1
%m1 = @lasterrstr
!n1 = @lasterrnum
!c1 = @errorcount
seterr "my ""own"" error" ' with doubled quotes
%m2 = @lasterrstr
!n2 = @lasterrnum
!c2 = @errorcount
' the last error is forgotten by the next statement that reads neither
!x = 1
%m3 = @lasterrstr
!n3 = @lasterrnum
seterrcount 7
!c4 = @errorcount
clearerrs
!c5 = @errorcount
setmaxerrs 1

if !c0 <> 0 or !max0 <> 1 or !max1 <> 7 then
  call fail("a run starts with " + @str(!c0) + " errors of at most " + @str(!max0) + "; SETMAXERRS 7.9 gives " + @str(!max1))
endif
if !c1 <> 1 or !n1 <> 6 or @instr(%m1, "NOSUCH is not defined") <> 1 then
  call fail("the undefined name gives count " + @str(!c1) + ", number " + @str(!n1) + ", [" + %m1 + "]")
endif
' @LASTERRSTR is the error's message without the statement it arose in:
' SETERR's is its text as given
if !c1 = 1 and %m1 <> "NOSUCH is not defined." then
  call fail("@lasterrstr of the undefined name is [" + %m1 + "]")
endif
if !c2 <> 2 or !n2 <> 2142 or %m2 <> "my ""own"" error" then
  call fail("SETERR gives count " + @str(!c2) + ", number " + @str(!n2) + ", [" + %m2 + "]")
endif
if %m3 <> "" or !n3 <> 0 then
  call fail("the last error is still [" + %m3 + "] after a good line")
endif
if !c4 <> 7 or !c5 <> 0 then
  call fail("SETERRCOUNT 7 and CLEARERRS give " + @str(!c4) + " and " + @str(!c5))
endif
