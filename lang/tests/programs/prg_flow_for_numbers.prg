' Loops whose body is statements on numbers, run to the closed forms of
' their results: a million passes (the break check's pace is met many times
' over), a fractional negative step, a body that moves its own counter, a
' value that is NA midway, passes that fail and are gone past, bodies of
' several statements (past the longest run of them taken together).
' The counter's value after each loop is checked with it.
include _fn_checks
wfcreate u 2

!s = 0
for !i = 1 to 1000000
  !s = !s + !i
next
if !s <> 500000500000 or !i <> 1000001 then
  call fail("1 to 10^6: sum " + @str(!s) + ", counter after " + @str(!i))
endif

' x = -10, -9.75, ..., 10: the sum of squares is 2 (1/16) 40 41 81 / 6
!s = 0
for !i = 10 to -10 step -0.25
  !s = !s + !i * !i
next
if !s <> 2767.5 or !i <> -10.25 then
  call fail("10 to -10 step -0.25: sum " + @str(!s) + ", counter after " + @str(!i))
endif

' the body doubles its counter: 1 2 3 6 7 14 ... 511 1022, then 1023
for !i = 1 to 1000
  !i = !i * 2
next
if !i <> 1023 then
  call fail("a body that doubles its counter leaves it at " + @str(!i))
endif

' (i - 5)(i - 7) is negative at i = 6 alone, where its square root is NA:
' a sum of them is NA from there on, the last of them the root of 15
!s = 0
for !i = 1 to 10
  !s = !s + ((!i - 5) * (!i - 7)) ^ 0.5
next
!t = 0
for !i = 1 to 10
  !t = ((!i - 5) * (!i - 7)) ^ 0.5
next
if not @isna(!s) or !t <> @sqrt(15) or !i <> 11 then
  call fail("square roots: sum " + @str(!s) + ", last " + @str(!t) + ", counter after " + @str(!i))
endif
' NA to the power 0 is NA, on every pass
for !i = 1 to 3
  !u = !s ^ 0
next
if not @isna(!u) then
  call fail("NA ^ 0 is " + @str(!u))
endif

' bodies of several statements: the second adds up the first's partial
' sums, i(i + 1)/2, to n(n + 1)(n + 2)/6; the third reads the counter
!a = 0
!b = 0
!c = 0
for !i = 1 to 100000
  !a = !a + !i
  !b = !b + !a
  !c = !i - 1
next
if !a <> 5000050000 or !b <> 166671666700000 or !c <> 99999 or !i <> 100001 then
  call fail("three statements: " + @str(!a) + " " + @str(!b) + " " + @str(!c) + ", counter after " + @str(!i))
endif

' the same loop in a subroutine of its own variables, called twice
subroutine local sums(scalar n, scalar out)
  !a = 0
  !b = 0
  for !i = 1 to n
    !a = !a + !i
    !b = !b + !a
  next
  out = !b
endsub
scalar first = 0
scalar second = 0
call sums(1000, first)
call sums(2000, second)
if first <> 1000 * 1001 * 1002 / 6 or second <> 2000 * 2001 * 2002 / 6 then
  call fail("a subroutine's loop: " + @str(first) + " " + @str(second))
endif

' the second statement is NA from i = 6 on, the first goes on adding
!a = 0
!r = 0
for !i = 1 to 10
  !a = !a + 1
  !r = !r + ((!i - 5) * (!i - 7)) ^ 0.5
next
if !a <> 10 or not @isna(!r) then
  call fail("a second statement NA midway: " + @str(!a) + " " + @str(!r))
endif

' seventeen statements, a sum of 1 to 17 every pass
!t = 0
for !i = 1 to 1000
  !t = !t + 1
  !t = !t + 2
  !t = !t + 3
  !t = !t + 4
  !t = !t + 5
  !t = !t + 6
  !t = !t + 7
  !t = !t + 8
  !t = !t + 9
  !t = !t + 10
  !t = !t + 11
  !t = !t + 12
  !t = !t + 13
  !t = !t + 14
  !t = !t + 15
  !t = !t + 16
  !t = !t + 17
next
if !t <> 153000 then
  call fail("seventeen statements: " + @str(!t))
endif

' WHILE loops of statements on numbers: their tests compare numbers,
' settle an equality at its first test, meet an NA (which ends the loop)
' and divide by zero (an error the run goes past, which ends it too)
!i = 0
!s = 0
while !i < 1000000
  !i = !i + 1
  !s = !s + !i
wend
if !i <> 1000000 or !s <> 500000500000 then
  call fail("while i < 10^6: " + @str(!i) + " " + @str(!s))
endif
!i = 0
while !i <> 100
  !i = !i + 1
wend
!k = 0
while !k * 2 + 1 <= 99
  !k = !k + 1
wend
if !i <> 100 or !k <> 50 then
  call fail("while i <> 100 and 2k + 1 <= 99: " + @str(!i) + " " + @str(!k))
endif
' y = i (5 - i)^(1/2) is NA from i = 6
!i = 0
!y = 0
while !y < 100
  !i = !i + 1
  !y = !i * (5 - !i) ^ 0.5
wend
if !i <> 6 or not @isna(!y) then
  call fail("a test that meets an NA: " + @str(!i) + " " + @str(!y))
endif

' the fourth pass divides by zero: the others add 1/(i - 4), which sum to
' 1/4 + 1/5 + 1/6 for i = 1 to 10; a product of tens overflows at 10^309,
' and on each pass after
setmaxerrs 100
!s = 0
!n = 0
for !i = 1 to 10
  !n = !n + 1
  !s = !s + 1 / (!i - 4)
next
!divisions = @errorcount
!i = 0
while 1 / (!i - 3) < 100
  !i = !i + 1
wend
!tests = @errorcount - !divisions
!p = 1
for !i = 1 to 320
  !p = !p * 10
next
!overflows = @errorcount - !divisions - !tests
clearerrs
setmaxerrs 1
if @abs(!s - (1/4 + 1/5 + 1/6)) > 1e-15 or !divisions <> 1 or !n <> 10 or !tests <> 1 or !i <> 321 then
  call fail("1/(i - 4): sum " + @str(!s, "g17") + ", " + @str(!divisions) + " errors, " + @str(!n) + " passes")
endif
if @abs(!p / 1e308 - 1) > 1e-12 or !overflows <> 12 then
  call fail("powers of ten: " + @str(!p) + ", " + @str(!overflows) + " overflows")
endif
