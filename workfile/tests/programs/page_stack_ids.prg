' PAGESTACK identifiers that read as dates give a date identifier series;
' identifiers of digits alone (years among them) give a numeric one. A
' text series that is not stacked comes into a same-workfile stack as a
' link that reads as text and follows its source.
include _wf_checks

wfcreate(wf=stackids, page=src) a 1990 1993
series x2001q1 = 1 + @trend
series x2001q2 = 10 + @trend
series x2001q3 = 100 + @trend
alpha name = "n" + @str(@trend + 1)
pagestack(page=dated) 2001q1 2001q2 2001q3 @ x? name
call same("@OBSRANGE of the dated stack", @obsrange, 12)
call same("the identifier of block 1 is a date", var01(1), @dateval("2001q1"))
call same("the identifier of block 3 is a date", var01(12), @dateval("2001q3"))
call sametext("the identifier reads as a date", @datestr(var01(5), "YYYY[Q]Q"), "2001Q2")
call same("X of 2001Q2 at its first year", x(5), 10)
call same("a panel by the date identifier and the years", @ispanel, 1)
' NAME reads its source through a link, as text
call sametext("NAME in the second block", name(6), "n2")
%first = name(1)
call sametext("NAME into a program string", %first, "n1")
alpha upper = @upper(name)
call sametext("an expression of the text link", upper(8), "N4")
freeze(sheet) name.sheet
call sametext("the link's sheet shows the text", sheet(3, 2), "n2")
pageselect src
name(2) = "changed"
pageselect dated
call sametext("NAME follows its source", name(10), "changed")

' years are numbers, not dates
pageselect src
series y1990 = 1
series y1991 = 2
pagestack(page=years) 1990 1991 @ y?
call same("the year identifier keeps its number", var01(1), 1990)
call same("the second year identifier", var01(8), 1991)
call same("Y of 1991", y(8), 2)

' a mix of date and plain identifiers is text
pageselect src
series z2001q1 = 3
series zus = 4
pagestack(page=mixed) 2001q1 us @ z?
call sametext("a mixed identifier list is text", var01(1), "2001Q1")
call sametext("its other identifier", var01(8), "US")

' digits past what a double keeps are text (400 nines ended the program
' with an uncaught out_of_range before)
pageselect src
%long = "1234567890123456"
pagestack(page=long) 1990 {%long} @ y?
call sametext("a 16-digit identifier is text", var01(1), %long)
call sametext("and so is the year beside it", var01(8), "1990")
pageselect src
%nines = ""
for !i = 1 to 400
  %nines = %nines + "9"
next
pagestack(page=nines) 1990 {%nines} @ y?
call sametext("beside 400 nines the year is text too", var01(1), "1990")
