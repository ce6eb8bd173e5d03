' The mistakes users make with the BDS test: a maximum dimension outside
' 2 .. n-1, a negative epsilon and a sample with breaks; the largest
' dimension allowed still runs.
include _independence_checks
wfcreate u 60
series x
x.fill -1.68, -1.06, -0.29, -1.16, -1.47, -0.39, 0.51, -0.45, -1.09, 0.18, -1.16, -0.51, 1.88, 1.56, 0.75, 1.76, -0.17, 1.09, -0.08, -2.5, -0.32, 0.39, -1.73, 0.15, 0.8, -0.65, -0.65, -1.85, 0.52, -0.91, 1.45, -0.55, 0.35, 0.95, -0.17, 0.37, 1.21, 0.69, -0.52, 1.18, -1.16, -1.19, -1.39, 1.67, 1.23, 0.07, 1.78, 0.9, 0.75, -1.2, -0.21, -0.31, 0.63, 0.22, -1.0, 0.18, -0.39, 0.38, -0.13, 0.79
call fails("x.bdstest(d=1)", "A specified series has insufficient observations for procedure")
call fails("x.bdstest(d=60)", "A specified series has insufficient observations for procedure")
call fails("x.bdstest(m=v, e=-0.1)", "Positive or non-negative argument to function expected")
call fails("x.bdstest(m=s, e=-1)", "Positive or non-negative argument to function expected")
freeze(tmax) x.bdstest(m=r, e=0.5, d=59)
call celltext(tmax, 65, 1, "59")
series y = x
y(30) = na
call fails("y.bdstest", "Procedure does not allow breaks in sample")
smpl 1 20 41 60
call fails("x.bdstest", "Procedure does not allow breaks in sample")
' an NA at the end only narrows the sample
smpl @all
y(30) = x(30)
y(60) = na
freeze(ty) y.bdstest(d=2)
call celltext(ty, 4, 1, "Included observations: 59")
' the z-statistics never take the place of another kind of object
series zz = 1
call fails("x.bdstest(o=zz)", "ZZ already exists and is a different type")
if @isobject("zz") = 0 or zz(1) <> 1 then
  call fail("ZZ was lost")
endif
call fails("x.bdstest(o=x)", "X already exists")
