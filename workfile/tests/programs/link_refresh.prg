' PAGEREFRESH, WFREFRESH, PAGEUNLINK, WFUNLINK and UNLINK: links and
' formulas are refreshed from their sources; breaking them leaves ordinary
' series that keep their values; UNLINK breaks link objects only.
include _wf_checks

wfcreate(wf=links, page=main) a 2000 2004
series x = @trend
frml twice = x * 2
pagecreate(page=quarters) q 2000 2004
series z = 1
frml zz = z + 1
pageselect main
link lk
lk.linkto quarters\z
call same("the link averages the quarters", lk(1), 1)

' a refresh over listed names, and over every page with names ignored
pagerefresh lk twice
wfrefresh nosuchname
call same("the formula after the refresh", twice(3), 4)

' UNLINK takes link objects only: the formula stays a formula
unlink
call sametext("the link became a series", @lower(lk.@type), "series")
series x = 10 * @trend
call same("the formula still follows its source", twice(3), 40)
call same("the broken link kept its value", lk(1), 1)

' PAGEUNLINK breaks the current page's formulas
pageunlink
series x = 1
call same("the broken formula kept its last values", twice(3), 40)

' WFUNLINK reaches the other page too
link back
back.linkto quarters\zz
wfunlink
call sametext("the second link became a series", @lower(back.@type), "series")
pageselect quarters
series z = 5
call same("ZZ broken on the other page", zz(1), 2)
pageselect main
call same("BACK kept its value", back(1), 2)
