' A page saved as a CSV file opens again with every text as it was written:
' a text holding a line break is written quoted, and the line break inside
' the quotes belongs to the field, as Python's csv module reads it (the
' check beside save_texts_other_readers_read), so the rows stay whole. A
' quote that opens a field and is not closed before the next line's end of
' field leaves the line a row of its own, the quote a character of its
' field, and a message says so.
' warns: file '
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) u 4
alpha s = "plain"
s(2) = "two" + @chr(10) + "lines, and a comma"
s(3) = "say " + @chr(34) + "hi" + @chr(34) + @chr(10) + @chr(10) + "twice"
s(4) = "last"
series x = @trend + 0.5
pagesave(type=text) breaks.csv
wfclose
wfopen breaks.csv
if @obssmpl <> 4 then
  call fail("breaks.csv gives " + @str(@obssmpl) + " rows")
endif
' The page is ordered by its text column: each row is found by its x.
%two = "two" + @chr(10) + "lines, and a comma"
%say = "say " + @chr(34) + "hi" + @chr(34) + @chr(10) + @chr(10) + "twice"
!found = 0
for !i = 1 to 4
  if (x(!i) = 1.5 and s(!i) = %two) or (x(!i) = 2.5 and s(!i) = %say) or (x(!i) = 3.5 and s(!i) = "last") or (x(!i) = 0.5 and s(!i) = "plain") then
    !found = !found + 1
  else
    call fail("row " + @str(!i) + " reads " + s(!i) + " and " + @str(x(!i)))
  endif
next
if !found <> 4 then
  call fail(@str(!found) + " rows read back as written")
endif
wfclose
shell printf "n,t\n1,\"open\n2,x\n" > open_quote.csv
wfopen open_quote.csv
if @obssmpl <> 2 or n(2) <> 2 or t(1) <> @chr(34) + "open" then
  call fail("a quote left open gives " + @str(@obssmpl) + " rows, the first " + t(1))
endif
