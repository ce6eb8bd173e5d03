' The refusals of ARCH estimation, each with its message, and the equation
' left as it was: bad option values, a sample with a gap, singular variance
' regressors; the GARCH view and MAKEGARCH of another method.
include ../../../analysis/tests/programs/_filter_checks
include _arch_reference

equation eqk.arch(1,1) y c x
!ll = eqk.@logl

call fails("eqk.arch(1,1,tdist=2) y c x", "Degree of freedom for T-distribution need to be greater than two")
call fails("eqk.arch(1,1,ged=-1) y c x", "Non positive GED parameter is invalid")
call fails("eqk.arch(-1,1) y c x", "Arch order cannot be negative")
call fails("eqk.arch(1,12) y c x", "Garch order must be less than 10")
call fails("eqk.arch(1,1,egarch,asy=11) y c x", "Aysmmetric ARCH order must be less than 10")
call fails("eqk.arch(2,1,parch,asy=3) y c x", "Asymmetric order greater than Arch order is invalid")
call fails("eqk.arch(0,0) y c x", "Specification must include at least one ARCH or GARCH term")
call fails("eqk.arch(1,1,backcast=1.5) y c x", "Backcast weight parameter must be greater than 0 and not more than 1")
call fails("eqk.arch(1,1,integrated,vt) y c x", "both variance targeting and integrated GARCH")
call fails("eqk.arch(1,1,vt,thrsh=1) y c x", "Specification cannot include both variance targeting and TARCH terms")
call fails("eqk.arch(1,1,egarch,vt) y c x", "Variance targeting is only available for GARCH/TARCH models")
call fails("eqk.arch(1,1) y c x @ w 2*w", "Singular (or near singular) variance regressors")

series yg = y
yg(150) = na
call fails("eqk.arch(1,1) yg c x", "ARCH estimation requires a continuous sample")

if eqk.@logl <> !ll then
  seterr "a failed estimation changed the equation"
endif

equation eql.ls y c x
call fails("eql.makegarch hv", "Not available with this estimation method")
call fails("freeze(gl) eql.garch", "Not available with this estimation method")
