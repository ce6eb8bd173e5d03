' IPOLATE fills the missing values inside a series into a new series: each
' method on a small gap (linear and log-linear against their closed forms),
' the ends left open, F=NA outside the sample, the recorded command, and the
' likely mistakes (an unknown type, a tension that is not a number).
include ../../../lang/tests/programs/_fn_checks
wfcreate u 8
series x
x.fill na, 1, na, na, 4, na, 16, na
x.ipolate xl
call nearobs("xl", "NA 1 2 3 4 10 16 NA", 1e-12)
' log-linear: the geometric path 4, 8, 16 between 4 and 16
x.ipolate(type=log) xg
call nearobs("xg", "NA 1 1.5874010519681994 2.5198420997897464 4 8 16 NA", 1e-12)
' the source keeps its missing values
if not @isna(x(3)) then
  call fail("IPOLATE changed its source")
endif
' a spline through 1, 4 and 16; tension 1 has zero tangents, giving the
' smoothstep between the neighbours: 1 + 3 * (3t^2 - 2t^3) at t = 1/3, 2/3
x.ipolate(type=cs, tension=1) xs
call nearobs("xs", "NA 1 1.7777777777777777 3.2222222222222223 4 10 16 NA", 1e-12)
' the command is kept in the result's history
freeze(xs_label) xs.label
!found = 0
for !r = 1 to 40
  if @instr(@upper(xs_label(!r, 2)), "X.IPOLATE(TYPE=CS TENSION=1) XS") > 0 then
    !found = 1
  endif
next
if !found = 0 then
  call fail("the history of xs has no IPOLATE command")
endif

' outside the sample the result keeps the source's values, or NA with F=NA
smpl 1 5
x.fill 9, 1, na, na, 4, na, 16, na
x.ipolate xin
x.ipolate(f=na) xout
smpl @all
call nearobs("xin", "9 1 2 3 4 NA 16 NA", 1e-12)
call nearobs("xout", "9 1 2 3 4 NA NA NA", 1e-12)

' a sample with a hole is refused
smpl 1 3 6 8
call fails("x.ipolate xb", "Procedure does not allow breaks in sample")
smpl @all
if @isobject("xb") then
  call fail("a refused IPOLATE left xb")
endif
call fails("x.ipolate(type=cubic) xc", "Invalid interpolation type")
call fails("x.ipolate(type=cs, tension=abc) xc", "Invalid tension value")

' without a name the result is untitled: shown in a window, none here,
' and nothing is stored
!before = @wcount(@wlookup("*"))
x.ipolate
if @wcount(@wlookup("*")) <> !before then
  call fail("an untitled IPOLATE stored an object")
endif

' running again into the same name replaces the result without a question;
' a name held by another kind of object, or the source's own, is refused
x.fill 2, 1, na, 7, 4, na, 16, na
x.ipolate xl
call nearobs("xl", "2 1 4 7 4 10 16 NA", 1e-12)
matrix(2, 2) mm
call fails("x.ipolate mm", "already exists and is a different type")
call fails("x.ipolate x", "Source and destination cannot be the same")
