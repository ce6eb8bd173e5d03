' A VAR's structural results and impulse-response settings go through
' WFSAVE and WFOPEN: the estimated A and B, the status and the last impulse
' factor come back, and the impulse view shown again without options keeps
' the saved settings.
include ../../../lang/tests/programs/_fn_checks
include _var_macrodata

var v1.ls 1 2 dlgdp dlcons dlinv
matrix(3, 3) pa
pa.fill 1, na, na, 0, 1, 0, 0, 0, 1
matrix(3, 3) pb
pb.fill na, 0, 0, 0, na, 0, 0, 0, na
v1.svar(rtype=patsr, namea=pa, nameb=pb, f0=0.5)
matrix b0 = v1.@svarbmat
!lr0 = v1.@svaroverid
v1.impulse(6, imp=gen, order=dlinv dlgdp dlcons, save=r0)
matrix f0 = v1.@impfact
wfsave svarsaved
wfclose
wfopen svarsaved
matrix b1 = v1.@svarbmat
matrix f1 = v1.@impfact
for !i = 1 to 3
  for !j = 1 to 3
    call within("saved B", b1(!i, !j), b0(!i, !j), 1e-15)
    call within("saved impulse factor", f1(!i, !j), f0(!i, !j), 1e-15)
  next
next
call within("saved over-identification statistic", v1.@svaroverid, !lr0, 1e-15)
call within("saved status", v1.@svarcvgtype, 0, 0)
freeze(t1) v1.impulse
if @trim(t1(2, 1)) <> "Period" or t1(4, 1) <> "1" then
  call fail("the kept settings do not show the table")
endif
call within("six periods kept", @val(t1(9, 1)), 6, 0)
