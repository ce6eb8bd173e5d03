' IF blocks that compare numbers, in loops, run to the closed forms of
' their results: both branches and ELSE, nested blocks, an equality
' settled at its first test, a condition that is NA (the ELSE part), one
' that divides by zero (an error the run goes past, after which the ELSE
' part runs), blocks in a subroutine of its own variables called twice, and
' the lines the log shows for them: as written, or with the values of the
' program variables after the first "=" or "(" on every pass; AND, OR, NOT
' and a number as tests, with parts that are NA.
include _fn_checks
wfcreate u 2

' the sum of i over 1 to 10^5 less the first five; the rest count down
!s = 0
!t = 0
for !i = 1 to 100000
  if !i > 5 then
    !s = !s + !i
  else
    !t = !t - 1
  endif
next
if !s <> 100000 * 100001 / 2 - 15 or !t <> -5 or !i <> 100001 then
  call fail("i > 5: sum " + @str(!s) + ", else " + @str(!t) + ", counter after " + @str(!i))
endif

' nested blocks split 1 to 1000 into [1, 250], (250, 500], (500, 1000]:
' counts 250, 250, 500 and the sum of the last 375250
!low = 0
!mid = 0
!high = 0
!top = 0
for !i = 1 to 1000
  if !i <= 500 then
    if !i * 4 <= 1000 then
      !low = !low + 1
    else
      !mid = !mid + 1
    endif
  else
    !high = !high + 1
    !top = !top + !i
  endif
next
if !low <> 250 or !mid <> 250 or !high <> 500 or !top <> 375250 then
  call fail("nested: " + @str(!low) + " " + @str(!mid) + " " + @str(!high) + " " + @str(!top))
endif

' an equality and an inequality, each true at one pass of a WHILE loop
!k = 0
!hits = 0
!misses = 0
while !k < 100
  !k = !k + 1
  if !k = 37 then
    !hits = !hits + !k
  endif
  if !k - 60 <> 0 then
    !misses = !misses + 1
  endif
wend
if !hits <> 37 or !misses <> 99 then
  call fail("equalities: " + @str(!hits) + " " + @str(!misses))
endif

' (i - 5)(i - 7) is negative at i = 6 alone, where its square root is NA
' and the test takes the ELSE part
!yes = 0
!no = 0
for !i = 1 to 10
  if ((!i - 5) * (!i - 7)) ^ 0.5 >= 0 then
    !yes = !yes + 1
  else
    !no = !no + !i
  endif
next
if !yes <> 9 or !no <> 6 then
  call fail("an NA test: " + @str(!yes) + " true, else at " + @str(!no))
endif

' the third pass divides by zero: an error the run goes past, after which
' the block goes on as for a false test, in its ELSE part
setmaxerrs 100
!n = 0
!m = 0
for !i = 1 to 5
  if 1 / (!i - 3) > 0 then
    !n = !n + 1
  else
    !m = !m + 1
  endif
next
!divisions = @errorcount
clearerrs
setmaxerrs 1
if !n <> 2 or !m <> 3 or !divisions <> 1 then
  call fail("1/(i - 3) > 0: " + @str(!n) + " true, " + @str(!m) + " false, " + @str(!divisions) + " errors")
endif

' the same blocks in a subroutine of its own variables, called twice: the
' sum of the even j and the count of j over 50
subroutine local evens(scalar n, scalar out, scalar over)
  !e = 0
  !big = 0
  for !j = 1 to n
    !h = !j / 2
    if !h - @floor(!h) = 0 then
      !e = !e + !j
    endif
    if !h > 25 then
      !big = !big + 1
    endif
  next
  out = !e
  over = !big
endsub
scalar first = 0
scalar second = 0
scalar firstover = 0
scalar secondover = 0
call evens(100, first, firstover)
call evens(1001, second, secondover)
if first <> 2550 or second <> 250500 or firstover <> 50 or secondover <> 951 then
  call fail("a subroutine's blocks: " + @str(first) + " " + @str(second) + " " + @str(firstover) + " " + @str(secondover))
endif

' AND, OR, NOT and a number as a test, over 1 to 200: 11 to 19, 1 to 4
' and 196 to 200, 1 to 3, all but 100, 7 and 9 (AND before OR); a part
' that is NA makes AND NA and leaves OR to its other part
!na = na
!and = 0
!or = 0
!not = 0
!number = 0
!mixed = 0
!naor = 0
!naand = 0
for !i = 1 to 200
  if !i > 10 and !i < 20 then
    !and = !and + 1
  endif
  if !i < 5 or !i > 195 then
    !or = !or + 1
  endif
  if not (!i > 3) then
    !not = !not + 1
  endif
  if !i - 100 then
    !number = !number + 1
  endif
  if !i = 7 or !i = 9 and !i <> 8 then
    !mixed = !mixed + 1
  endif
  if !na > 0 or !i > 100 then
    !naor = !naor + 1
  endif
  if !na > 0 and !i > 100 then
    !naand = !naand + 1
  endif
next
if !and <> 9 or !or <> 9 or !not <> 3 or !number <> 199 or !mixed <> 2 or !naor <> 100 or !naand <> 0 then
  call fail("AND, OR, NOT: " + @str(!and) + " " + @str(!or) + " " + @str(!not) + " " + @str(!number) + " " + _
            @str(!mixed) + " " + @str(!naor) + " " + @str(!naand))
endif

' the log shows each IF as it ran
logmode +s
logclear
!k = 2
for !i = 1 to 3
  if !i > 1 then
    !s = 0
  endif
  if !k = !i then
    !s = 1
  endif
next
logsave(type=textobj) iflog
%want = "!K successfully computed|FOR !I = 1 TO 3|IF !I > 1 THEN|IF !K = 1 THEN|" + _
        "IF !I > 1 THEN|!S successfully computed|ENDIF|IF !K = 2 THEN|!S successfully computed|ENDIF|" + _
        "IF !I > 1 THEN|!S successfully computed|ENDIF|IF !K = 3 THEN"
%got = iflog.@line(1)
for !l = 2 to iflog.@linecount
  %got = %got + "|" + iflog.@line(!l)
next
if %got <> %want then
  call fail("the log of the IF lines: " + %got)
endif
