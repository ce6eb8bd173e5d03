' The implied coefficients of the output: integrated GARCH lists its last
' GARCH coefficient as 1 less the others with the delta-method standard
' error, variance targeting its constant (1 - alpha - beta) times the
' residual variance, both against make_arch_reference.py.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

equation eqi.arch(1,1,integrated,c=1e-10) y c x
freeze(ti) eqi.output
%name = ti(16,1)
if @len(%name) <> @len("GARCH(1)") or %name <> "GARCH(1)" then
  seterr "the IGARCH row is " + %name
endif
call within("igarch beta", @val(ti(16,2)), ref_igarch_beta, 2e-6)
call within("igarch beta s.e.", @val(ti(16,3)), ref_igarch_beta_se, 1e-4)

equation eqv.arch(1,1,vt,c=1e-10) y c x
freeze(tv) eqv.output
%name = tv(15,1)
%se = tv(15,3)
if %name <> "C" or @trim(%se) <> "--" then
  seterr "the variance-target row is " + %name + " " + %se
endif
call within("target constant", @val(tv(15,2)), ref_vt_omega, 1e-5)
