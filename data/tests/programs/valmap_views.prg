' The views of a value map: the editor frozen into a table (the fixed rows
' first, blocked values in quotes), the summary of values and labels, and
' the table of the series that use the map.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 6
valmap m
freeze(st0) m.stats
' a fresh map: the blank and NA entries only
if @len(st0.@line(3)) <> @len("2 values are mapped into 2 unique labels.") or st0.@line(3) <> "2 values are mapped into 2 unique labels." then
  call fail("fresh map summary line 3 reads " + st0.@line(3))
endif
if st0.@line(9) <> "1 values are mapped into 1 unique labels." or st0.@line(10) <> "Numeric Value to Label map is one-to-one." then
  call fail("fresh map numeric lines read " + st0.@line(9) + " / " + st0.@line(10))
endif
if st0.@line(15) <> "1 values are mapped into 1 unique labels." or st0.@line(16) <> "Text Value to Label map is one-to-one." then
  call fail("fresh map text lines read " + st0.@line(15) + " / " + st0.@line(16))
endif

m.append "[1,5]" low 3 three 7 seven abc letters
freeze(st1) m.stats
' 3 overlaps [1,5] and is kept blocked, as a text entry
if @len(st1.@line(3)) <> @len("6 values are mapped into 6 unique labels.") or st1.@line(3) <> "6 values are mapped into 6 unique labels." then
  call fail("summary line 3 reads " + st1.@line(3))
endif
if @len(st1.@line(9)) <> @len("2 values and 1 interval are mapped into 3 unique labels.") or st1.@line(9) <> "2 values and 1 interval are mapped into 3 unique labels." then
  call fail("numeric summary reads " + st1.@line(9))
endif
if @len(st1.@line(10)) <> @len("Numeric Value to Label map is many-to-one.") or st1.@line(10) <> "Numeric Value to Label map is many-to-one." then
  call fail("numeric map kind reads " + st1.@line(10))
endif

freeze(ed) m.sheet
%got = ed(1,1) + "|" + ed(1,2) + "|" + ed(2,1) + "|" + ed(2,2) + "|" + ed(3,1) + "|" + ed(3,2) + "|" + ed(5,1) + "|" + ed(6,1)
%want = "Value|Label|<blank>|<blank>|<  NA  >|NA|[1,5]|""3"""
if @len(%got) <> @len(%want) or %got <> %want then
  call fail("the editor shows " + %got)
endif

series x = @obsnum
x.map m
alpha a = "z"
a.map m
freeze(us) m.usage
if us(3,1) <> "Total number of series: 2" or us(5,1) <> "Numeric series (1)" or us(7,1) <> "X" then
  call fail("the usage table reads " + us(3,1) + " / " + us(5,1) + " / " + us(7,1))
endif
