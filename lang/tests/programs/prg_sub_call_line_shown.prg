' The CALL line as the log shows it at each call: after its first "(" the
' program variables by their values (a number as the display format writes
' it, NA, a string in quotes with its quotes doubled) and the braces by what
' they name, at that call; the expressions as written, all in upper case.
' What quotes hold stays as written; a line continued with " _" shows as
' one line. A LOCAL subroutine's variable not yet given a value, at its
' first call and after. Then a brace that names nothing: the call does not
' run.
wfcreate u 2
scalar sc = 0
%1 = "one"
!n = 0
logmode +s
logclear
for !i = 1 to 3
  sc = !i * 10
  %w = "q" + @str(!i)
  call show(!i / 2, %w, {sc}, "!i %w", %1 + "2")
next
!x = na
%w = "say ""hi"""
call show(!x, %w, 1e15 + 1, "", "0")
call show(-0.25, _
  %w, {sc}, "-", "!i")
logsave(type=textobj) calls
%want = "FOR !I = 1 TO 3|SC successfully computed|CALL SHOW(1 / 2, ""Q1"", 10, ""!I %W"", ""ONE"" + ""2"")|!N successfully computed|ENDSUB|" + _
        "SC successfully computed|CALL SHOW(2 / 2, ""Q2"", 20, ""!I %W"", ""ONE"" + ""2"")|!N successfully computed|ENDSUB|" + _
        "SC successfully computed|CALL SHOW(3 / 2, ""Q3"", 30, ""!I %W"", ""ONE"" + ""2"")|!N successfully computed|ENDSUB|" + _
        "!X successfully computed|CALL SHOW(NA, ""SAY """"HI"""""", 1E15 + 1, """", ""0"")|!N successfully computed|ENDSUB|" + _
        "CALL SHOW(-0.25, ""SAY """"HI"""""", 30, ""-"", ""!I"")|!N successfully computed|ENDSUB"
%got = calls.@line(1)
for !l = 2 to calls.@linecount
  %got = %got + "|" + calls.@line(!l)
next
if @len(%got) <> @len(%want) or %got <> %want then
  seterr "the log of the CALL lines: " + %got
endif
if !n <> 5 then
  seterr "calls run: " + @str(!n)
endif

' in a LOCAL subroutine, a string variable not yet given a value shows as
' its name until a line of the subroutine has named it, at its first call,
' and as its value (empty) at the calls after, as in a loop
logclear
call twice
call twice
logsave(type=textobj) localcalls
%want = "CALL TWICE|CALL TELL(%U + ""X"")|ENDSUB|ENDSUB|CALL TWICE|CALL TELL("""" + ""X"")|ENDSUB|ENDSUB"
%got = localcalls.@line(1)
for !l = 2 to localcalls.@linecount
  %got = %got + "|" + localcalls.@line(!l)
next
if @len(%got) <> @len(%want) or %got <> %want then
  seterr "the log of a LOCAL subroutine's calls: " + %got
endif

' a brace that names no object: an error on the CALL line, and no call
setmaxerrs 2
call show(1, "a", {nosuch}, "b", "2")
!errors = @errorcount
clearerrs
setmaxerrs 1
if !errors <> 1 or !n <> 5 then
  seterr "a brace of nothing: " + @str(!errors) + " errors, " + @str(!n) + " calls"
endif

subroutine local twice
  call tell(%u + "x")
endsub

subroutine tell(string %t)
endsub

subroutine show(scalar a, string %s, scalar b, string %t, string %u)
  !n = !n + 1
endsub
