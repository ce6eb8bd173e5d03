' A page saved as an SPSS portable file holds each double with enough
' base-30 digits (twelve at most) to come back as the very same double;
' ten digits lost the last three or four bits. The values are those of
' dataset/tests/data/base30_numbers.tsv, whose texts were worked out with
' exact fractions, and the ends of the double range; haven::read_por reads
' -2.718281828459045 back exactly. data/independent/check_portable_file.py
' reads the file as the format describes it, with no code of ours: each
' number field's exact value rounds once to the double saved, and each text
' is made of bytes the file's character table names.
' Texts keep the characters of the code page: "café", a line break, a
' carriage return and a tab are in the file's table, not blanks.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) u 14
series id = @obsid
series x = na
x(1) = -2.718281828459045
x(2) = 1234567.8901234567
x(3) = 0.1
x(4) = 1 / 3
x(5) = 123456789.12345679
x(6) = 1e-300
x(7) = 0.30000000000000004
x(8) = 6.02214076e23
x(9) = 5e-324
x(10) = 1.7976931348623157e308
x(11) = 2 ^ 53
x(12) = -1.7976931348623155e308
x(13) = 2.2250738585072014e-308
alpha s = "end"
s(1) = "caf" + @chr(233)
s(2) = "two" + @chr(10) + "lines"
s(3) = @chr(128) + " 5 " + @chr(177) + " 1" + @chr(176)
s(4) = "tab" + @chr(9) + "here"
s(5) = ""
s(6) = "  spaced"
s(7) = "#~{}\|"
s(8) = @chr(192) + @chr(255) + @chr(147) + "q" + @chr(148)
s(9) = "a" + @chr(13) + @chr(10) + "b"
s(10) = "y"
s(11) = "z"
s(12) = "w"
s(13) = "v"
wfsave(type=spssport) exact.por
shell /usr/bin/python3 data/independent/check_portable_file.py exact.por
for !i = 1 to 14
  !v{!i} = x(!i)
  %s{!i} = s(!i)
next
wfclose
wfopen exact.por
if @obssmpl <> 14 or not @isna(x(14)) then
  call fail("the portable file gives " + @str(@obssmpl) + " rows")
endif
for !i = 1 to 13
  if x(!i) <> !v{!i} then
    call fail("row " + @str(!i) + " reads " + @str(x(!i), "g17") + ", not " + @str(!v{!i}, "g17"))
  endif
  if @len(s(!i)) <> @len(%s{!i}) or (@len(%s{!i}) > 0 and s(!i) <> %s{!i}) then
    call fail("row " + @str(!i) + " reads the text [" + s(!i) + "], not [" + %s{!i} + "]")
  endif
next
