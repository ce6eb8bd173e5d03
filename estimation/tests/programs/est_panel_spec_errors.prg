' The panel handler reads its specification and instruments before it
' estimates: each mistake stops the command with its own message, and the
' equation keeps no estimates.
include ../../../lang/tests/programs/_fn_checks
include _panel_page

call fails("equation e1.ls y c @dyn(x)", "Illegal variable list - '@DYN' keyword not valid in equation specification")
call fails("equation e1.ls y c @cross(x)", "Illegal variable list - '@CROSS' keyword not recognized")
call fails("equation e1.ls y c x ma(1)", "MA and SMA terms are not currently supported in panel equation estimation")
call fails("equation e1.ls y c x ar(0)", "Negative or zero AR or MA term specified")
call fails("equation e1.ls y c pdl(x,0,2)", "Incomplete PDL specification")
call fails("equation e1.ls(coef=b) y c x ar(1)", "Non-default coefficient vector 'B' not allowed with equations containing PDL or ARMA terms")
call fails("equation e1.ls y", "Equation or VAR specification is incomplete")
call fails("equation e1.ls y = c(1) + c(2)*x + [ma(1)=c(3)]", "MA and SMA terms are not currently supported in panel equation estimation")
call fails("equation e1.ls y = x", "Equation or VAR specification is incomplete")
call fails("equation e1.tsls y c x @ z ar(1)", "ARMA terms not allowed in instrument lists")
call fails("equation e1.gmm(cx=fd) y x ar(1) @ @dyn(y)", "AR terms not allowed with first difference or orthogonal deviation models")
call fails("equation e1.gmm(cx=fd) y x z w @ @lev(w)", "Order condition violated - Insufficient instruments")
if @isobject("e1") then
  if e1.@coefs > 0 then
    call fail("a refused panel equation keeps no estimates")
  endif
endif
