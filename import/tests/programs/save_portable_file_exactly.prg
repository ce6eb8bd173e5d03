' A page saved as an SPSS portable file holds each double with enough
' base-30 digits (twelve at most) to come back as the very same double;
' ten digits lost the last three or four bits. The values are those of
' dataset/tests/data/base30_numbers.tsv, whose texts were worked out with
' exact fractions; haven::read_por reads -2.718281828459045 back exactly.
wfcreate(wf=w) u 8
series x = na
x(1) = -2.718281828459045
x(2) = 1234567.8901234567
x(3) = 0.1
x(4) = 1 / 3
x(5) = 123456789.12345679
x(6) = 1e-300
x(7) = 0.30000000000000004
wfsave(type=spssport) exact.por
for !i = 1 to 7
  !v{!i} = x(!i)
next
wfopen exact.por
if @obssmpl <> 8 or not @isna(x(8)) then
  seterr "the portable file gives " + @str(@obssmpl) + " rows"
endif
for !i = 1 to 7
  if x(!i) <> !v{!i} then
    %m = "row " + @str(!i) + " reads " + @str(x(!i), "g17") + ", not " + @str(!v{!i}, "g17")
    seterr %m
  endif
next
