' A first program: program variables, a loop and scalars in a small
' workfile, with a message log saved under out/demo/.
logmode +logmsg +error
wfcreate(wf=demo) u 12
scalar total = 0
for !i = 1 to 12
  total = total + !i ^ 2
next
' The sum of the first n squares is n(n+1)(2n+1)/6.
!n = 12
scalar expected = !n * (!n + 1) * (2 * !n + 1) / 6
if total <> expected then
  logmsg The sum of squares is wrong
  stop
endif
scalar rootmean = @sqrt(total / !n)
!total = total
!rms = rootmean
logmsg Sum of the squares of 1 to 12: !total
logmsg Root mean square: !rms
logsave out/demo/demo_log
