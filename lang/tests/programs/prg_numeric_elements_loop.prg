' Statements and tests on numbers that read elements of series, vectors
' and matrices, and assignments to such elements, in loops: sums and a
' recursion against closed forms, indices out of range, NA, fractional,
' negative and past the integers, an NA element, objects of other kinds and
' names that find none, an object deleted, made again as another kind and
' renamed while the loop runs, a WHILE test, an IF block, and another page.
include _fn_checks
wfcreate(wf=elements) u 100
series x = @trend + 1
vector(5) v = 2
v(3) = 7
matrix(3, 2) m = 1
m(2, 2) = 9
sym(3) s3 = 4
s3(3, 1) = 5
coef(4) cf = 0.5
alpha al = "a"
group g x
series xn = x
xn(50) = na

' x(i) = i; v(1 + i mod 5) is 2 7 2 2 2 in turn; m(1 + i mod 3, 2) is
' 9 1 1 in turn: 10100 - 300 + 372 + 500 + 50
!a = 0
for !i = 1 to 100
  !a = !a + x(!i) * 2 - v(1 + @mod(!i, 5)) + m(1 + @mod(!i, 3), 2) + s3(3, 1) + cf(2)
next
if !a <> 10722 then
  call fail("sums of elements: " + @str(!a))
endif

' 101 to 105 are past the end: errors the run goes past; an NA index is an
' error; a fractional index reads the element it truncates to
setmaxerrs 100
!b = 0
for !i = 95 to 105
  !b = !b + x(!i)
next
!ranges = @errorcount
!na = na
!c = 0
!c = x(!na)
!d = x(2.7) + v(5.9)
if !b <> 585 or !ranges <> 5 or !c <> 0 or !d <> 4 then
  call fail("indices: " + @str(!b) + " " + @str(!ranges) + " " + @str(!c) + " " + @str(!d))
endif

' an NA element makes its sum NA and its test false
!e = 0
!e2 = 0
for !i = 45 to 55
  !e = !e + xn(!i)
  if xn(!i) > 0 then
    !e2 = !e2 + 1
  endif
next
if not @isna(!e) or !e2 <> 10 then
  call fail("an NA element: " + @str(!e) + " " + @str(!e2))
endif

' an alpha series, a group and a name that finds nothing
!f = al(1) + 1
!f2 = g(1) + 1
!f3 = nosuch(1) + 1

' y is a series of tens for two passes, then a vector of threes, then
' renamed away, which the last two passes meet
series y = 10
!h = 0
for !i = 1 to 6
  !h = !h + y(!i)
  if !i = 2 then
    delete y
    vector(10) y = 3
  endif
  if !i = 4 then
    rename y z
  endif
next
!errors = @errorcount
clearerrs
setmaxerrs 1
if !h <> 26 or !errors <> 11 then
  call fail("an object changed midway: " + @str(!h) + ", " + @str(!errors) + " errors")
endif

' a WHILE test reads x until it reaches 50; another page's x is its own
!k = 0
while x(!k + 1) < 50
  !k = !k + 1
wend
pagecreate(page=second) u 10
series x = 100
!p = 0
for !i = 1 to 10
  !p = !p + x(!i)
next
pageselect untitled
!q = x(3)
if !k <> 49 or !p <> 1000 or !q <> 3 then
  call fail("a WHILE test and pages: " + @str(!k) + " " + @str(!p) + " " + @str(!q))
endif

' x(1) = 1 and x(i) = x(i - 1)/2 + 1 is 2 - 2^(1 - i): x(3) = 1.75, and the
' sum of x(1 .. 100) is 198 + 2^-99
series rec = 0
rec(1) = 1
for !i = 2 to 100
  rec(!i) = 0.5 * rec(!i - 1) + 1
next
if rec(3) <> 1.75 or @abs(@sum(rec) - 198) > 1e-12 then
  call fail("a recursion: " + @str(rec(3)) + " " + @str(@sum(rec), "g17"))
endif

' squares into a vector of five (six and seven are past its end), a
' fractional index, NA, negative and past the integers; a matrix column and
' a symmetric matrix's first column by two indices; writes in an IF block
setmaxerrs 100
vector(5) sq = 0
for !i = 1 to 7
  sq(!i) = !i * !i
next
sq(2.9) = 100
sq(!na) = 1
sq(-1) = 1
sq(3e10) = 1
!writes = @errorcount
matrix(3, 2) mm = 0
sym(3) ss = 0
for !i = 1 to 3
  mm(!i, 2) = !i + 0.5
  ss(!i, 1) = !i
next
series half = 0
!low = 0
for !i = 1 to 50
  if !i > 40 then
    half(!i) = -!i
  else
    !low = !low + 1
  endif
next
clearerrs
setmaxerrs 1
if @sum(sq) <> 151 or !writes <> 5 or @sum(mm) <> 7.5 or @sum(ss) <> 11 or @sum(half) <> -455 or !low <> 40 then
  call fail("writes: " + @str(@sum(sq)) + " " + @str(!writes) + " " + @str(@sum(mm)) + " " + @str(@sum(ss)) + _
            " " + @str(@sum(half)) + " " + @str(!low))
endif
