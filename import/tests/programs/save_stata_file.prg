' SAVE of a quarterly page to a Stata file writes the page's dates first
' as _DATE_, then the series; the file reads back with the same values.
' NOID leaves the dates out, and @KEEP chooses the series.
wfcreate(wf=src) q 2001 2002
series gdp = 100 + @trend
gdp(3) = na
series x = @trend - 2
alpha region = "r" + @str(@trend)
save(type=stata, s=v8) out.dta
save(type=stata, s=v8, noid) bare.dta @keep x
wfopen out.dta
if @trim(@wlookup("*")) <> "_date_ gdp region x" or @pagefreq <> "Q" or @obssmpl <> 8 then
  seterr "out.dta reads back as [" + @wlookup("*") + "] at " + @pagefreq
endif
if @elem(gdp, "2001q2") <> 101 or not @isna(@elem(gdp, "2001q3")) or @elem(x, "2002q4") <> 5 then
  seterr "out.dta gives other numbers"
endif
if @len(@elem(region, "2001q4")) <> @len("r3") or @elem(region, "2001q4") <> "r3" then
  seterr "out.dta gives region " + @elem(region, "2001q4")
endif
wfopen bare.dta
if @trim(@wlookup("*")) <> "x" or @pagefreq <> "U" or x(1) <> -2 then
  seterr "bare.dta reads back as [" + @wlookup("*") + "] at " + @pagefreq
endif
