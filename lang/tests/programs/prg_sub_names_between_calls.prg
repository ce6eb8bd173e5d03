' A name that a program's lines look up again and again (a CALL line's
' argument, a statement of a loop) finds what the page holds at each run:
' the object deleted and made again, renamed away with a new one made under
' its name, names put before it in the page's order and taken out, another
' kind of object under the name; the same lines run on two pages in turn; a
' page selected inside the routine; a global routine that makes the object
' between the calls or whose parameter has the name; a LOCAL routine that
' makes an object of the name. Each sum is worked out by hand beside it.
include _fn_checks
wfcreate(page=one) u 4
subroutine local add(scalar k, scalar sum)
  sum = sum + k
endsub

' -- the object of the argument's name replaced between the calls, and the
' same name read by a statement of the loop
scalar total = 0
!seen = 0
setmaxerrs 2
for !i = 1 to 6
  call add(!i, total)
  if !i < 6 then
    !seen = !seen + total
  endif
  if !i = 1 then
    delete total
    scalar total = 100
  endif
  if !i = 2 then
    rename total kept
    scalar total = 1000
  endif
  if !i = 3 then
    scalar aaaa = 1
    scalar aab = 1
    scalar zzzz = 1
  endif
  if !i = 4 then
    delete aaaa aab
  endif
  if !i = 5 then
    delete total
    series total = 7
  endif
next
%last = @lasterrstr
clearerrs
setmaxerrs 1
' 1, then 100 + 2, 1000 + 3, + 4, + 5; the sixth call meets a series
if kept <> 102 or total(1) <> 7 or !seen <> 1 + 102 + 1003 + 1007 + 1012 then
  call fail("the argument replaced between the calls: kept " + @str(kept) + " seen " + @str(!seen))
endif
if @instr(%last, "Type mismatch") = 0 then
  call fail("a series for the scalar parameter: " + %last)
endif
delete total kept zzzz

' -- the same lines on two pages in turn, each page's ACC reached
scalar acc = 0
pagecreate(page=two) u 4
scalar acc = 0
for !i = 1 to 6
  if @mod(!i, 2) = 1 then
    pageselect one
  else
    pageselect two
  endif
  call add(!i, acc)
next
pageselect one
!one = acc
pageselect two
!two = acc
if !one <> 1 + 3 + 5 or !two <> 2 + 4 + 6 then
  call fail("the pages in turn: " + @str(!one) + " " + @str(!two))
endif

' -- a page selected inside the routine: the next call's ACC is that page's
' (one's 9 + 10, two's 12 + 20, then one's + 100)
subroutine local addthenselect(scalar k, scalar sum, string %page)
  sum = sum + k
  pageselect {%page}
endsub
pageselect one
call addthenselect(10, acc, "two")
call addthenselect(20, acc, "one")
call add(100, acc)
pageselect two
if acc <> 12 + 20 then
  call fail("page two after the routine selected it: " + @str(acc))
endif
pageselect one
if acc <> 9 + 10 + 100 then
  call fail("page one after the routine selected it: " + @str(acc))
endif

' -- a global routine that makes the object between the calls, and one
' whose parameter has the name of a page object
subroutine remake(scalar start)
  delete acc
  scalar acc = start
endsub
subroutine globalshadow(scalar acc)
  acc = acc + 1
endsub
scalar other = 0
for !i = 1 to 3
  call remake(!i * 1000)
  call add(!i, acc)
  call globalshadow(other)
  call add(1, acc)
next
if acc <> 3000 + 3 + 1 or other <> 3 then
  call fail("the object a global routine made: acc " + @str(acc) + " other " + @str(other))
endif

' -- a LOCAL routine's own object of the name, gone at its end
subroutine local ownacc(scalar k)
  scalar acc = k
  acc = acc + 1
endsub
call ownacc(50)
call add(1, acc)
call ownacc(60)
call add(1, acc)
if acc <> 3004 + 2 or @isobject("acc") = 0 then
  call fail("after the LOCAL routine's own ACC: " + @str(acc))
endif
