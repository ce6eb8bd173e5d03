' A component model whose transitory part the script found the more
' persistent (rho below alpha + beta) is reordered while it is estimated:
' the permanent component ends the more persistent one and the likelihood
' is at least the script's at its optimum of the other ordering.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

if ref_cgarch_coef4 > ref_cgarch_coef6 + ref_cgarch_coef7 then
  seterr "the fixture no longer starts from the other ordering"
endif
equation eqc.arch(cgarch) y c x
' omega, rho, phi, alpha, beta after the mean coefficients.
if eqc.@coefs(4) <= eqc.@coefs(6) + eqc.@coefs(7) then
  seterr "the permanent component is the less persistent one"
endif
if eqc.@logl < ref_cgarch_logl - 1e-6 then
  seterr "the component model's likelihood " + @str(eqc.@logl) + " is below the script's"
endif
