' The older words of workfile files do what the WF words do: SAVE writes
' the workfile, LOAD and OPEN read it back under its file's name, PAGESAVE
' writes one page and PAGELOAD adds it to the workfile in use. READ, WRITE
' and IMPORT of foreign files say that those files cannot be read or
' written yet. The likely mistakes: a file that is not there, a foreign file.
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
call fails("write(t=txt) out.txt x", "files of this type cannot be written yet")
call fails("read(t=txt) in.txt x", "files of this type cannot be read yet")
call fails("import kept.wf1", "files of this type cannot be read yet")
