' The older words of workfile files do what the WF words do: SAVE writes
' the workfile, LOAD and OPEN read it back under its file's name, PAGESAVE
' writes one page and PAGELOAD adds it to the workfile in use; IMPORT of a
' workfile file brings its series into the active page by date. The likely
' mistakes: a file that is not there, a foreign file READ that is not there.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=keep) a 2001 2005
series x = @trend
save kept
close keep
load kept
if @wfname <> "kept" or x(5) <> 4 then
  call fail("LOAD gives workfile " + @wfname + " with x(5) = " + @str(x(5)))
endif
close @all
open kept.wf1
if @wfname <> "kept" or x(1) <> 0 then
  call fail("OPEN gives workfile " + @wfname)
endif

pagesave onepage
wfcreate(wf=other) u 3
pageload onepage
if @pagecount <> 2 or x(5) <> 4 then
  call fail("PAGELOAD left " + @str(@pagecount) + " pages")
endif

call fails("load nosuch", "nosuch.wf1 not found on disk")
call fails("read(t=txt) in.txt x", "in.txt not found on disk")

wfcreate(wf=dest) a 2003 2006
import kept.wf1
if @elem(x, "2003") <> 2 or @elem(x, "2005") <> 4 or not @isna(@elem(x, "2006")) then
  call fail("IMPORT of kept.wf1 gives x(2003) = " + @str(@elem(x, "2003")))
endif
