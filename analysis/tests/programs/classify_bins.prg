' CLASSIFY of a series: four bins of width 25 over [0, 100) with the values
' outside left NA; limit values with NAs as category 0 and the value map
' that labels each index by its interval; quartile bins whose cut points
' (rankit positions 0.5 + n p over 1..8: 2.5, 4.5, 6.5) are worked by hand;
' the edge encodings; an output series reused; the history line.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 8
series x
x.fill 5, 30, -1, 55, 99, na, 100, 75

subroutine codes(series s, string %want, string %what)
  %got = ""
  for !i = 1 to @obs(s) + @nas(s)
    %got = %got + @str(s(!i)) + " "
  next
  if @trim(%got) <> %want then
    call fail(%what + " gave " + %got + ", not " + %want)
  endif
endsub

x.classify(method=bins) 4 0 100
call codes(x_ct, "1 2 NA 3 4 NA NA 4", "four bins of 0 to 100")
if @len(x_ct.@description) <> @len("Created by x.classify(method=bins) 4") or x_ct.@description <> "Created by x.classify(method=bins) 4" then
  call fail("the history line reads " + x_ct.@description)
endif
freeze(binsheet) x_ct.sheet
if binsheet(2, 2) <> "[0, 25)" or binsheet(9, 2) <> "[75, 100)" then
  call fail("the default value map labels " + binsheet(2, 2) + " and " + binsheet(9, 2))
endif

' limits 10 and 50 with NA kept: the map's first label is NA, for 0
x.classify(method=limits, keepna) 10 50 @ xc xmap
call codes(xc, "1 2 1 3 3 0 3 3", "limits 10 50 with keepna")
freeze(limsheet) xc.sheet
%got = limsheet(2, 2) + "|" + limsheet(3, 2) + "|" + limsheet(4, 2) + "|" + limsheet(7, 2)
if @len(%got) <> @len("< 10|[10, 50)|< 10|NA") or %got <> "< 10|[10, 50)|< 10|NA" then
  call fail("the limit labels read " + %got)
endif

' limit values are open at both ends, so with rangeerror nothing is
' outside them: the extremes fall in the first and last bins
series w
w.fill -1e300, 5, 30, 1e300, na, 10, 50, 49
w.classify(method=limits, rangeerror) 10 50 @ wc
call codes(wc, "1 1 2 3 NA 2 3 2", "limits 10 50 with rangeerror")
if @len(wc.@description) <> @len("Created by w.classify(method=limits, rangeerror) 10") or wc.@description <> "Created by w.classify(method=limits, rangeerror) 10" then
  call fail("the history line of the range error reads " + wc.@description)
endif

' right-closed limits put 50 in the lower bin
series y
y.fill 10, 50, 51, 1, 2, 3, 4, 5
y.classify(method=limits, rightclosed) 10 50 @ yc
call codes(yc, "1 2 3 1 1 1 1 1", "right-closed limits 10 50")

' quartile bins of 1..8
series z = @trend + 1
z.classify(method=quants) 4 @ zq zmap
call codes(zq, "1 1 2 2 3 3 4 4", "quartile bins")
freeze(qsheet) zq.sheet
%got = qsheet(2, 2) + "|" + qsheet(4, 2) + "|" + qsheet(6, 2) + "|" + qsheet(8, 2)
if @len(%got) <> @len("< 2.5|[2.5, 4.5)|[4.5, 6.5)|>= 6.5") or %got <> "< 2.5|[2.5, 4.5)|[4.5, 6.5)|>= 6.5" then
  call fail("the quartile labels read " + %got)
endif

' edges and midpoints of step bins from 0 by 2; the output series reused
z.classify(encode=mid) 2 0 10 @ zq
call codes(zq, "1 3 3 5 5 7 7 9", "midpoints of bins of width 2")
z.classify(encode=left) 2 0 10 @ zq
call codes(zq, "0 2 2 4 4 6 6 8", "left edges of bins of width 2")
z.classify(encode=right, rightclosed) 2 0 10 @ zq
call codes(zq, "2 2 4 4 6 6 8 8", "right edges of right-closed bins")

' without start and end the grid runs from 0.95 min to 1.05 max
z.classify(method=bins) 2 @ zd
call codes(zd, "1 1 1 1 2 2 2 2", "two bins of 0.95 to 8.4")
