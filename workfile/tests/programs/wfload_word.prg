' WFLOAD reads a workfile file as WFOPEN does: every page comes back with
' its series and the page that was active when it was saved, under the
' file's name; a file that is not there is refused.
include _wf_checks
wfcreate(wf=keep, page=first) a 2001 2005
series x = @trend
pagecreate(page=second) u 4
series z = 7
wfsave kept
close keep
wfload kept
call sametext("workfile name", @wfname, "kept")
call sametext("active page", @pagename, "SECOND")
call same("pages", @pagecount, 2)
call same("z(4)", z(4), 7)
pageselect first
call same("x(2005)", @elem(x, "2005"), 4)
call same("first page's observations", @obsrange, 5)
close kept
wfload kept.wf1
call sametext("name from the file with its extension", @wfname, "kept")
call fails("wfload nosuch", "nosuch.wf1 not found on disk")
