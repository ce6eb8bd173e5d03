' Every writer of output on a full disk says so ("No space left on device",
' or "Disk full" in the words of the database and foreign-data errors):
' PAGESAVE of text and of each foreign data file type, graph SAVE of each
' file type, table, text and spool SAVE, WFSAVE and PRINT into a new output
' file. full_disk_writers_test.py runs it on a full file system after
' full_disk_first_saves.prg and checks that each old file stayed as it was.
wfopen ../objects.wf1
series x = x + 1

' Runs the statement, which must fail with a message that names the full disk.
subroutine fulldisk(string %statement)
  clearerrs
  setmaxerrs 2
  {%statement}
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if !count <> 1 then
    seterr %statement + " should fail on a full disk"
  endif
  if @instr(%message, "No space left on device") = 0 and @instr(%message, "Disk full") = 0 then
    seterr %statement + " fails with [" + %message + "], which does not name the full disk"
  endif
endsub

call fulldisk("pagesave(type=text) page.csv")
call fulldisk("pagesave(type=stata) page.dta")
call fulldisk("pagesave(type=spss) page.sav")
call fulldisk("pagesave(type=spssport) page.por")
call fulldisk("pagesave(type=sasxport) page.xpt")
call fulldisk("pagesave(type=excel) page.xls")
call fulldisk("pagesave(type=lotus) page.wk1")
call fulldisk("g.save(t=png) gpng")
call fulldisk("g.save(t=eps) geps")
call fulldisk("g.save(t=bmp) gbmp")
call fulldisk("g.save(t=gif) ggif")
call fulldisk("g.save(t=jpg) gjpg")
call fulldisk("g.save(t=wmf) gwmf")
call fulldisk("g.save(t=emf) gemf")
call fulldisk("tb.save(t=csv) tb.csv")
call fulldisk("tb.save(t=html) tb.htm")
call fulldisk("tb.save(t=rtf) tb.rtf")
call fulldisk("tb.save(t=text) tb.txt")
call fulldisk("tx.save tx.txt")
call fulldisk("sp.save(t=rtf) sp.rtf")
call fulldisk("sp.save(t=csv) sp.csv")
call fulldisk("sp.save(t=text) sp.txt")
call fulldisk("wfsave w.wf1")
output(t) new.txt
call fulldisk("print tb")
output off
output(r) new.rtf
call fulldisk("print tb")
output off
