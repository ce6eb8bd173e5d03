' Statements that read and write scalars of the page in loops: sums against
' closed forms, with every status logged, in turn with a program variable
' and another scalar; a scalar read in IF and WHILE tests and by indices'
' statements; NA, a scalar assigned itself, a name of another kind, one
' that finds none, and a scalar deleted, made again, renamed and replaced
' by a series while the loop runs.
include _fn_checks
wfcreate(wf=scalars) u 10

' the sum of 1 .. n is n(n + 1)/2, each pass's status in the log
logclear
logmode +s
scalar s = 0
for !i = 1 to 100000
  s = s + !i
next
logmode -s
logsave(type=text) scalarlog
if s <> 5000050000 then
  call fail("the sum: " + @str(s, "g17"))
endif
text saved
saved.append(file) scalarlog.txt
' the declaration's two statuses, the FOR line, a status for each pass, the
' empty end
%last = saved.@line(100003)
if saved.@linecount <> 100004 or saved.@line(4) <> "S successfully computed" or %last <> saved.@line(4) then
  call fail("the saved log: " + @str(saved.@linecount) + " lines, " + saved.@line(100002))
endif

' the same with no log
scalar s0 = 0
for !i = 1 to 100000
  s0 = s0 + !i
next
if s0 <> 5000050000 then
  call fail("the sum with no log: " + @str(s0, "g17"))
endif

' two scalars and a program variable in turn: their statuses alternate
logclear
logmode +s
scalar t = 0
scalar u = 1
!v = 0
for !i = 1 to 3000
  t = t + 2 * !i
  u = u * 1.001
  !v = !v + t - u
next
logmode -s
logsave(type=text) turnlog
delete saved
text saved
saved.append(file) turnlog.txt
' t(i) = i(i + 1); u(i) = 1.001^i; !v = sum of t(i) - u(i)
!vwant = 3000 * 3001 * 3002 / 3 - (1.001 ^ 3001 - 1.001) / 0.001
if t <> 9003000 or @abs(u / 1.001 ^ 3000 - 1) > 1e-12 or @abs(!v / !vwant - 1) > 1e-12 then
  call fail("in turn: " + @str(t) + " " + @str(u, "g17") + " " + @str(!v, "g17"))
endif
' five statuses of the statements before the loop, the FOR line, three for
' each pass, the empty end
%turn = saved.@line(7) + " / " + saved.@line(8) + " / " + saved.@line(9)
%want = "T successfully computed / U successfully computed / !V successfully computed"
if saved.@linecount <> 9007 or %turn <> %want or saved.@line(9006) <> saved.@line(9) then
  call fail("the log in turn: " + @str(saved.@linecount) + " lines, " + %turn + " / " + saved.@line(9006))
endif

' read in IF and WHILE tests, in a statement on a program variable and by
' an element's index
scalar limit = 40
scalar count = 0
!w = 0
vector(100) vv = 0
for !i = 1 to 100
  if !i > limit then
    count = count + 1
  else
    !w = !w + limit
  endif
  vv(count + 1) = !i
next
scalar k = 0
while k * k < limit
  k = k + 1
wend
if count <> 60 or !w <> 1600 or vv(1) <> 40 or vv(61) <> 100 or k <> 7 then
  call fail("tests: " + @str(count) + " " + @str(!w) + " " + @str(vv(61)) + " " + @str(k))
endif

' NA stays NA; a scalar assigned itself and a value that is an object's name
scalar n = na
scalar one = 1
for !i = 1 to 10
  n = n + !i
  one = one
  k = one
next
if not @isna(n) or one <> 1 or k <> 1 then
  call fail("NA and names: " + @str(n) + " " + @str(one) + " " + @str(k))
endif

' a series's and a missing name in a scalar's expression are errors the run
' goes past
setmaxerrs 100
series x = 1
for !i = 1 to 2
  one = one + x
  one = one + nosuch
next
!errors = @errorcount
clearerrs
setmaxerrs 1
if !errors <> 4 or one <> 1 then
  call fail("other kinds: " + @str(!errors) + " errors, " + @str(one))
endif

' y is deleted and made again with the count so far at pass 3, renamed
' away at pass 5 (the two passes after are errors), and a series from
' pass 8
setmaxerrs 100
scalar y = 0
for !i = 1 to 9
  y = y + !i
  if !i = 3 then
    !kept = y
    delete y
    scalar y = !kept * 10
  endif
  if !i = 5 then
    rename y z
  endif
  if !i = 7 then
    series y = 0
  endif
next
!errors = @errorcount
clearerrs
setmaxerrs 1
if z <> 69 or !errors <> 4 then
  call fail("an object changed midway: " + @str(z) + ", " + @str(!errors) + " errors")
endif
