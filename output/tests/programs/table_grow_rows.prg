' A table written a row past its end at a time: 20,000 rows of a number
' and a text, with fonts, colours, justification and a comment set on
' cells (empty ones among them) between the rows it grows by, hold every
' value, after a save and an open too, and take a row inserted before them.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=grow) u 2
table t
for !i = 1 to 20000
  t(!i, 1) = !i
  t(!i, 2) = "r" + @str(!i)
  if @mod(!i, 4000) = 0 then
    t.setfont(a1:c{!i}) +b
    t.settextcolor(b{!i}) red
    t.setjust(a{!i}:b{!i}) left
    t.comment(c{!i}) "Growing"
  endif
next

' 1 + ... + 20000, and every text in its row
subroutine rowscheck(string %when)
  !s = 0
  !bad = 0
  for !i = 1 to 20000
    !s = !s + @val(t(!i, 1))
    if t(!i, 2) <> "r" + @str(!i) or t(!i, 3) <> "" then
      !bad = !bad + 1
    endif
  next
  if !s <> 200010000 or !bad <> 0 then
    call fail(%when + ": the sum " + @str(!s) + ", " + @str(!bad) + " rows wrong")
  endif
endsub

call rowscheck("written")
wfsave grow.wf1
wfclose
wfopen grow.wf1
call rowscheck("opened")

' A cell two rows past the end leaves an empty row between
t(20002, 1) = "past"
if t(20001, 1) <> "" or t(20002, 1) <> "past" or t(20000, 2) <> "r20000" then
  call fail("past the end: [" + t(20001, 1) + "] [" + t(20002, 1) + "] [" + t(20000, 2) + "]")
endif
t.insertrow(1) 1
if t(1, 1) <> "" or t(2, 1) <> "1" or t(20001, 2) <> "r20000" or t(20003, 1) <> "past" then
  call fail("a row inserted: [" + t(1, 1) + "] [" + t(2, 1) + "] [" + t(20001, 2) + "] [" + t(20003, 1) + "]")
endif
