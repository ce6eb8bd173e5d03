' Counting errors: with SETMAXERRS above the count a failing line is
' counted and the program goes on; @ERRORCOUNT and @MAXERRCOUNT read the
' count and the limit, @LASTERRSTR and @LASTERRNUM the last error (until the
' next statement that reads neither); SETERR raises an error of its own
' text, SETERRCOUNT sets the count and CLEARERRS clears it.
include _fn_checks
wfcreate u 2
if @errorcount <> 0 or @maxerrcount <> 1 then
  call fail("a run starts with " + @str(@errorcount) + " errors of at most " + @str(@maxerrcount))
endif
setmaxerrs 6
scalar a = nosuch + 1
%m1 = @lasterrstr
!n1 = @lasterrnum
!c1 = @errorcount
seterr "my ""own"" error" ' with doubled quotes
%m2 = @lasterrstr
!n2 = @lasterrnum
!c2 = @errorcount
if !c1 <> 1 or !n1 <> 6 or @instr(%m1, "NOSUCH is not defined") <> 1 then
  call fail("the undefined name gives count " + @str(!c1) + ", number " + @str(!n1) + ", [" + %m1 + "]")
endif
if !c2 <> 2 or !n2 <> 2142 or @instr(%m2, "my ""own"" error") <> 1 then
  call fail("SETERR gives count " + @str(!c2) + ", number " + @str(!n2) + ", [" + %m2 + "]")
endif
' the last error is forgotten by the next statement that reads neither
!x = 1
if @lasterrstr <> "" or @lasterrnum <> 0 then
  call fail("the last error is still [" + @lasterrstr + "] after a good line")
endif

' SETMAXERRS takes an expression; SETERRCOUNT may set the count up to the
' limit, and CLEARERRS clears it
setmaxerrs 7 + 0.9
!max3 = @maxerrcount
seterrcount 7
!c4 = @errorcount
clearerrs
!c5 = @errorcount
if !max3 <> 7 or !c4 <> 7 or !c5 <> 0 then
  call fail("SETMAXERRS 7.9 gives " + @str(!max3) + ", SETERRCOUNT 7 and CLEARERRS " + @str(!c4) + " and " + @str(!c5))
endif
setmaxerrs 1
