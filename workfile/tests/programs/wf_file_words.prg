' The workfile words that share another's work: CREATE makes a workfile as
' WFCREATE does, WFSTATISTICS shows the statistics of WFSTATS, WFSTRUCTURE
' restructures the page as PAGESTRUCT does; and WFDELETE and WFRENAME,
' which delete and rename workfile files that no open workfile holds.
' The statistics are printed to a text file and read back: the counts are
' those of the objects of the page, counted by hand: 4 series (RESID with
' the 3 made here) and 1 alpha series of 12 observations, the coefficient
' vector C of 751 elements, a 2 x 3 matrix and 2 scalars, so 9 objects and
' 48 + 12 + 751 + 6 + 2 = 819 data points.
include _wf_checks

create(wf=first) m 2001m01 2001m12
call sametext("@WFNAME after CREATE", @wfname, "first")
call same("@OBSRANGE after CREATE", @obsrange, 12)
series a = @trend
series b = a^2
series w = 1
alpha n = "x"
matrix(2, 3) mm = 1
scalar s1 = 1
scalar s2 = 2

output(t) stats
pon
wfstatistics
poff
output off
text printed
printed.append(file) stats.txt
!rows = printed.@linecount
!found = 0
for !i = 1 to !rows
  %line = printed.@line(!i)
  if @instr(%line, "Number of pages: 1") > 0 then
    !found = !found + 1
  endif
  if @instr(%line, "Range: 2001M01 2001M12") > 0 and @instr(%line, "12 obs") > 0 then
    !found = !found + 1
  endif
  %cells = @replace(%line, @chr(9), " ")
  if @trim(%cells) = "series 4 48" then
    !found = !found + 1
  endif
  if @trim(%cells) = "alpha 1 12" then
    !found = !found + 1
  endif
  if @trim(%cells) = "coef 1 751" then
    !found = !found + 1
  endif
  if @trim(%cells) = "matrix 1 6" then
    !found = !found + 1
  endif
  if @trim(%cells) = "scalar 2 2" then
    !found = !found + 1
  endif
  if @trim(%cells) = "Total 9 819" then
    !found = !found + 1
  endif
next
call same("the statistics lines found", !found, 8)
d printed

' WFSTRUCTURE is PAGESTRUCT: the range grows to the new end.
wfstructure(end=2002m06)
call same("@OBSRANGE after WFSTRUCTURE", @obsrange, 18)

' WFRENAME and WFDELETE act on files; an open workfile's file is refused.
wfsave keep
call fails("wfdelete keep", "cannot be renamed or deleted while the workfile is open")
call fails("wfrename keep other", "cannot be renamed or deleted while the workfile is open")
wfclose
create(wf=scratch) u 2
wfrename keep.wf1 moved
call same("the old name is gone", @fileexist("keep.wf1"), 0)
call same("the new name takes the extension", @fileexist("moved.wf1"), 1)
wfopen moved
call same("the renamed workfile's series", @sum(b), 506)
wfclose
call sametext("@WFNAME after closing it", @wfname, "scratch")
wfsave other
call fails("wfrename moved other", "already exists")
call same("a refused rename keeps the file", @fileexist("moved.wf1"), 1)
wfdelete moved
call same("WFDELETE removes the file", @fileexist("moved.wf1"), 0)
call fails("wfdelete moved", "Path or file not found")
call fails("wfdelete stats.txt", "File type can not be opened as workfile")
call same("a refused delete keeps the file", @fileexist("stats.txt"), 1)
call fails("wfdelete", "No file name specified")
call fails("wfrename other", "No file name specified")
