' The commands that open or close windows, in a run without windows: SHOW
' builds the view it names (a view the object cannot build says why) and
' leaves the objects as they were; DATA makes the series it lists that do
' not exist yet; EDIT opens a program file for editing; CLOSE closes the
' workfile it names, and a name that nothing open has is no error; FREMEM
' prints the memory report where OUTPUT sends output. The likely mistakes:
' SHOW of a view the object cannot build, DATA over an object that is no series.
include _fn_checks
wfcreate(wf=first) u 3
series x = @trend
show x
show x.sheet
equation eqw
call fails("show eqw.output", "Equation estimates are not valid")
if x(3) <> 2 then
  call fail("SHOW changed the series")
endif

data newa newb
if not @isobject("newa") or not @isobject("newb") or not @isna(newa(1)) then
  call fail("DATA did not make its series, empty")
endif
scalar q = 1
call fails("data q", "Q is not a series")

edit notes.prg
close notes.prg
close nosuch

wfcreate(wf=second) u 4
close second
if @len(@wfname) <> @len("first") or @wfname <> "first" then
  call fail("after CLOSE SECOND the workfile in use is " + @wfname)
endif

output(t) memory.txt
fremem
output off
text report
report.append(file) memory.txt
!found = 0
for !i = 1 to report.@linecount
  if @instr(report.@line(!i), "Block Allocation") > 0 then
    !found = 1
  endif
next
if !found = 0 then
  call fail("the memory report has no block allocation: " + report.@line(1))
endif
