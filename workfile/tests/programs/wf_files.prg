' The workfile commands: WFCREATE with a name, WFSAVE to its own file and
' under another name (in a folder), WFCLOSE of the active and of a named
' workfile, WFOPEN, WFSELECT and WFUSE among several open workfiles, with
' @WFNAME and @WFPATH; then the mistakes most likely with them.
include _wf_checks

wfcreate(wf=first, page=p1) a 1990 1999
series x = @trend
' a workfile created under a name saves to that name's file
wfsave
call same("first.wf1 after WFSAVE", @fileexist("first.wf1"), 1)
call same("first.wf1 beside @WFPATH", @fileexist(@wfpath + "first.wf1"), 1)
' saved under another name, the workfile takes that name
shell mkdir sub
wfsave sub/second
call same("sub/second.wf1 after WFSAVE SUB/SECOND", @fileexist("sub/second.wf1"), 1)
call sametext("@WFNAME after WFSAVE SUB/SECOND", @wfname, "second")
call same("@WFPATH ends in the folder", @instr(@wfpath, "/sub/"), @len(@wfpath) - 4)

wfcreate(wf=third) u 3
call sametext("@WFNAME of the new workfile", @wfname, "third")
' WFSTATS of a named workfile makes it current (its statistics have no window here)
wfstats second
call sametext("@WFNAME after WFSTATS SECOND", @wfname, "second")
wfselect third
wfselect second
call sametext("@WFNAME after WFSELECT", @wfname, "second")
call same("X after WFSELECT", @sum(x), 45)
' a named WFCLOSE leaves the active workfile open
wfclose third
call sametext("@WFNAME after WFCLOSE THIRD", @wfname, "second")
call fails("wfselect third", "THIRD was not found")
wfclose
call sametext("@WFNAME with no workfile open", @wfname, "")
call fails("wfselect second", "No workfile exists")

' what was saved comes back
wfopen first.wf1
call sametext("@WFNAME after WFOPEN", @wfname, "first")
call sametext("@PAGENAME after WFOPEN", @pagename, "P1")
call same("X after WFOPEN", @sum(x), 45)
x = 5
wfsave
wfclose
' WFUSE opens a file that is not open, and selects one that is
wfuse first.wf1
call same("X saved by WFSAVE after WFOPEN", @sum(x), 50)
wfuse sub/second.wf1
call sametext("@WFNAME after WFUSE SUB/SECOND.WF1", @wfname, "second")
wfuse first
call sametext("@WFNAME after WFUSE of an open workfile", @wfname, "first")
wfclose second
wfclose first

call fails("wfopen nosuch.wf1", "nosuch.wf1 not found on disk")
call fails("wfopen", "No file name specified")
call fails("wfuse nosuch.txt", "File does not meet .WF1 workfile specification")
call fails("wfuse sub/noext", "No filename extension provided")
wfcreate u 3
call fails("wfsave", "No file name specified")
call fails("wfsave nodir/x.wf1", "Unable to open file")
call fails("wfselect nosuch", "NOSUCH was not found")
call fails("wfclose nosuch", "nosuch was not found")
call fails("wfstats nosuch", "NOSUCH was not found")
call sametext("@WFNAME after the failures", @wfname, "Untitled")
