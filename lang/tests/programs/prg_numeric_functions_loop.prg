' Statements on numbers that call the numeric @-functions, in loops and
' alone: their sums against closed forms, random draws in the order and
' number an element assignment takes them, an operator's right operand
' drawn before its left and a function's arguments in the order written, a
' missing fourth argument, a draw made once before an NA, an IF whose test
' calls a function, NA arguments and the errors of a domain (on the first
' pass and on later ones) and of a count.
include _fn_checks
wfcreate u 1000

' sqrt(i^2) = i and -(-i) = i: n(n + 1)/2 for n = 10^5; exp(log i) = i
' within rounding
!s = 0
!t = 0
!u = 0
for !i = 1 to 100000
  !s = !s + @sqrt(!i ^ 2)
  !t = !t - -!i
  !u = !u + @exp(@log(!i))
next
if !s <> 5000050000 or !t <> 5000050000 or @abs(!u / 5000050000 - 1) > 1e-12 then
  call fail("sqrt, minus, exp(log): " + @str(!s) + " " + @str(!t) + " " + @str(!u, "g17"))
endif

' a thousand uniform draws summed in a loop are the draws an element
' assignment takes one at a time
rndseed 7
vector(1000) draws
for !i = 1 to 1000
  draws(!i) = @rnd
next
rndseed 7
!r = 0
for !i = 1 to 1000
  !r = !r + @rnd
next
if @abs(!r - @sum(draws)) > 1e-9 or @min(draws) < 0 or @max(draws) >= 1 then
  call fail("draws in a loop sum to " + @str(!r, "g17") + ", one at a time to " + @str(@sum(draws), "g17"))
endif

' the right operand of "-" is drawn first, a function's arguments in turn,
' and a missing fourth argument of the studentized range is 1: on the
' second pass as on the first
for !p = 1 to 2
  rndseed 11
  !d = @rnd - @rnd
  !m = @mod(@rnd * 100, @rnd * 10 + 1)
  !q3 = @ctukey(3, 4, 10)
  if !p = 1 then
    !d1 = !d
    !m1 = !m
    !q1 = !q3
  endif
next
rndseed 11
!r1 = @rnd
!r2 = @rnd
!r3 = @rnd
!r4 = @rnd
!d0 = !r2 - !r1
!m0 = @mod(!r3 * 100, !r4 * 10 + 1)
!q4 = @ctukey(3, 4, 10, 1)
if @isna(!d + !m + !q3 + !d1 + !m1 + !q1) or !d <> !d0 or !d1 <> !d0 or !m <> !m0 or !m1 <> !m0 or !q3 <> !q4 or !q1 <> !q4 then
  call fail("the order of draws, the fourth argument: " + @str(!d) + " " + @str(!m) + " " + @str(!q3))
endif

' a draw made before a part of its statement turns NA is made once: the
' tenth value is the square root of 15 and the tenth draw
rndseed 5
for !i = 1 to 10
  !x = ((!i - 5) * (!i - 7)) ^ 0.5 + @rnd
next
rndseed 5
for !i = 1 to 10
  !r = @rnd
next
if @abs(!x - (@sqrt(15) + !r)) > 1e-12 then
  call fail("a draw before an NA: " + @str(!x, "g17") + " against " + @str(@sqrt(15) + !r, "g17"))
endif

' an IF whose test calls a function: 41 to 59 are within 10 of 50
!c = 0
for !i = 1 to 100
  if @abs(!i - 50) < 10 then
    !c = !c + 1
  endif
next
if !c <> 19 then
  call fail("IF @abs(i - 50) < 10 held " + @str(!c) + " times")
endif

' NA arguments: a density of NA is NA; the square root of NA, of a negative
' number and a root of two arguments are errors the run goes past
!n = na
!k = @cnorm(!n) + 1
setmaxerrs 10
!j = 5
for !i = 1 to 5
  !j = @sqrt(3 - !i)
next
!roots = @errorcount
!w = @sqrt(!n)
!v = @sqrt(1, 2)
!errors = @errorcount
clearerrs
setmaxerrs 1
if not @isna(!k) or !j <> 0 or !roots <> 2 or !errors <> 4 then
  call fail("NA and errors: " + @str(!k) + " " + @str(!j) + " " + @str(!roots) + " " + @str(!errors))
endif
