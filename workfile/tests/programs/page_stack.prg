' PAGESTACK of a quarterly page of 40 observations with GDPUS, GDPUK and
' GDPJPN: a page MACRO_STK of 120 observations with one GDP, a text
' identifier VAR01 and the dates ID01, structured as a dated panel (so
' ordered JPN, UK, US as pandas.melt sorted by identifier and date gives it:
' reference/page_stack_reference.py).
include _wf_checks

wfcreate(wf=stack, page=macro) q 2000 2009
series gdpus = @trend + 1
series gdpuk = 100 + @trend + 1
series gdpjpn = 200 + @trend + 1
alpha name = "n" + @str(@trend + 1)
series pop = 5

pagestack us uk jpn @ gdp?
call sametext("page of the stack", @pagename, "MACRO_STK")
call same("@OBSRANGE of the stack", @obsrange, 120)
call same("a dated panel", @ispanel, 1)
call sametext("frequency of the stack", @pagefreq, "Q")
for %row 1 40 41 80 81 120
  !r = @val(%row)
  !block = @floor((!r - 1) / 40)
  !t = !r - 40 * !block
  call same("GDP at row " + %row, gdp(!r), 200 - 100 * !block + !t)
  call sametext("date of row " + %row, @datestr(id01(!r), "YYYY[Q]Q"), @otod(!t))
next
call sametext("VAR01 of the first block", var01(1), "JPN")
call sametext("VAR01 of the last block", var01(120), "US")
call same("POP not taken by GDP?", @isobject("pop"), 0)

' without "@ " the identifiers come from the names matching GDP*, and the
' default list copies every other series
pageselect macro
pagestack(page=bynames) gdp?
call same("@OBSRANGE of the stack by names", @obsrange, 120)
call same("POP copied into each block", pop(100), 5)
call sametext("NAME copied into each block", name(81), "n1")
' a stacked page of the same workfile reads numeric ones through links on
' the dates, so they follow the source
pageselect macro
pop(3) = 7
pageselect bynames
call same("POP through the link, 2000Q3 of the first block", pop(3), 7)
call same("POP through the link, 2000Q3 of the last block", pop(83), 7)
call same("POP through the link elsewhere", pop(84), 5)
' interleaved and other-workfile stacks copy them by value
pageselect macro
pagestack(interleave, page=valuecopy) gdp?
pageselect macro
pop(3) = 5
pageselect valuecopy
call same("an interleaved POP keeps its copied value", pop(7), 7)

' interleaved: observation t of identifier j at 3 t + j, no panel
pageselect macro
pagestack(interleave, page=inter) us uk jpn @ gdp?
call same("an interleaved stack is no panel", @ispanel, 0)
for %row 1 2 3 4 120
  !r = @val(%row)
  !j = @mod(!r - 1, 3)
  !t = @floor((!r - 1) / 3) + 1
  call same("interleaved GDP at row " + %row, gdp(!r), 100 * @recode(!j = 2, 2, @recode(!j = 1, 1, 0)) + !t)
next
call sametext("interleaved VAR01 at row 2", var01(2), "UK")

' identifiers 01 and 02 are text; 1 and 2 numbers
wfcreate(wf=stacknum, page=u) u 3
series x01 = 1
series x02 = 2
series x1 = 10
series x2 = 20
pagestack(page=texts) 01 02 @ x?
call sametext("identifier 01 kept as text", var01(1), "01")
pageselect u
pagestack(page=numbers, interleave) 1 2 @ x?
call same("identifier 2 as a number", var01(2), 2)
call same("X of identifier 2 at its first observation", x(2), 20)

' a pool lends its identifiers, in its own order, and its name
pageselect stack\macro
pool country us uk jpn
pagestack(page=bypool) country @ gdp?
call same("@OBSRANGE of the stack by a pool", @obsrange, 120)
call sametext("the identifier series is named after the pool", country(1), "JPN")
call sametext("the pool's last identifier", country(120), "US")
call same("GDP of UK by the pool", gdp(41), 101)
