' CALL lines that no status line shows and no log keeps, in a run without
' windows: the calls run as when the lines are shown; a brace on the line
' still raises its error there, and the call does not run; once the
' STATUSLINE channel is on, the log holds the lines of the calls from then
' on, with their values.
wfcreate u 2
scalar sc = 4
!s = 0
for !i = 1 to 3000
  call add(!i, !i * 2)
next
' the sum of 3i for i of 1 to n: 3n(n + 1)/2
if !s <> 13504500 then
  seterr "the sum through unseen calls: " + @str(!s, "g17")
endif
call add(1, {sc})
if !s <> 13504505 then
  seterr "a call with a brace of a scalar: " + @str(!s, "g17")
endif

' a brace that names no object: an error on the CALL line, and no call
setmaxerrs 2
call add(1, {nosuch})
!errors = @errorcount
clearerrs
setmaxerrs 1
if !errors <> 1 or !s <> 13504505 then
  seterr "a brace of nothing: " + @str(!errors) + " errors, the sum " + @str(!s, "g17")
endif

' the channel on: the lines of the calls after it
logclear
logmode +s
for !i = 1 to 2
  call add(!i, !i + 3)
next
logsave(type=textobj) shown
%want = "FOR !I = 1 TO 2|CALL ADD(1, 1 + 3)|!S successfully computed|ENDSUB|CALL ADD(2, 2 + 3)|!S successfully computed|ENDSUB"
%got = shown.@line(1)
for !l = 2 to shown.@linecount
  %got = %got + "|" + shown.@line(!l)
next
if @len(%got) <> @len(%want) or %got <> %want then
  seterr "the log of the calls once shown: " + %got
endif
if !s <> 13504517 then
  seterr "the sum after the calls shown: " + @str(!s, "g17")
endif

subroutine add(scalar !a, scalar !b)
  !s = !s + !a + !b
endsub
