' OPEN of a Stata file makes a workfile as WFOPEN does; PAGELOAD adds the
' file's table to the current workfile as a page named after the file,
' and PAGE= names it otherwise.
open data/quarterly.dta
if @obssmpl <> 8 or @pagefreq <> "Q" then
  seterr "OPEN gives " + @str(@obssmpl) + " observations at " + @pagefreq
endif
wfcreate(wf=host) u 3
pageload data/quarterly.dta
if @pagecount <> 2 or @pagename <> "Quarterly" or @elem(gdp, "2002q4") <> 107.25 then
  seterr "PAGELOAD leaves " + @str(@pagecount) + " pages, the current one " + @pagename
endif
pageload(page=second) data/quarterly.dta @keep x
if @pagecount <> 3 or @upper(@pagename) <> "SECOND" or @isobject("gdp") then
  seterr "PAGELOAD with PAGE= leaves " + @str(@pagecount) + " pages, the current one " + @pagename
endif
