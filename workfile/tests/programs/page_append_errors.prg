' The errors of PAGEAPPEND: no source in a program, a page that is not
' there, a source text too long to be a page name, an identifier name in use.
include _wf_checks

wfcreate(wf=appenderr, page=one) u 3
series x = 1
pagecreate(page=two) u 2
series x = 2
call fails("pageappend", "Incomplete command in batch mode")
call fails("pageappend nosuchpage", "was not found")
call fails("pageappend appenderr\abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij", "was not found")
call expecterror
pageappend(obsid=x) one
call failedwith("PAGEAPPEND(OBSID=X)", @lasterrstr, @errorcount, "already exists")
call same("@OBSRANGE after the failures", @obsrange, 2)
