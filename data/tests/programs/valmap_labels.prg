' Value maps: VALMAP declares one, APPEND adds value-label pairs (single
' numbers, quoted intervals, texts; the labels as typed), APPEND(R) replaces
' a label, and a numeric series that uses the map shows the labels in its
' spreadsheet, NA and unmatched values as they are. The likely mistakes: a
' value labelled twice, a map that does not exist.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 6
series x
x.fill 1, 2, 3, 7, na, 12
valmap codes
codes.append 1 one 2 "two words" "[5,10)" "five to ten"
x.map codes
freeze(sheet1) x.sheet
' the sheet's first row names the series; its rows hold the observations,
' a value without a label in the series' format (nine characters by default)
%want = "one|two words|3.000000|five to ten|NA|12.00000"
%got = sheet1(2,2) + "|" + sheet1(3,2) + "|" + sheet1(4,2) + "|" + sheet1(5,2) + "|" + sheet1(6,2) + "|" + sheet1(7,2)
if @len(%got) <> @len(%want) or %got <> %want then
  call fail("the labelled sheet reads " + %got + ", not " + %want)
endif

' a second label for a value is refused; with R it replaces the first
call fails("codes.append 1 uno", "A label already exists for 1")
codes.append(r) 1 uno
freeze(sheet2) x.sheet
if @len(sheet2(2,2)) <> @len("uno") or sheet2(2,2) <> "uno" then
  call fail("APPEND(R) left the label " + sheet2(2,2))
endif

' text values keep their case: abc and ABC are two values
alpha a
a(1) = "abc"
valmap names
names.append abc lower "ABC" upper
a.map names

call fails("x.map nosuch", "The ValMap NOSUCH is not defined")
