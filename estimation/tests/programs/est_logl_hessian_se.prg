' Standard errors from minus the inverse of the numeric Hessian (ML by
' Newton-Raphson) of four ill-conditioned likelihoods, to 1e-6 relative:
' a logit and a probit of mtcars' am on wt and hp, the Box-Cox regression
' of mpg on wt and hp, and the GARCH(1,1) of _logl_garch_reference. The
' references (data/make_logl_hessian_reference.R, base R) are the
' closed-form Hessians of the first three and a Richardson-extrapolated one
' of the GARCH; statsmodels' Logit and Probit agree with the first two to
' 2e-14 (data/check_logl_hessian_statsmodels.py and its output). The
' coefficients and the log likelihood are checked too, so that the
' standard errors are those of the maximum (the Box-Cox likelihood is so
' flat along lambda and the variance that its coefficients are fixed only
' to about 4e-7 by a log likelihood exact to its rounding). A Hessian of
' second differences at absolute steps gave 3.4-3.7 digits for the logit
' and the probit and 2.2 for the Box-Cox.
include ../../../lang/tests/programs/_fn_checks
include _logl_hessian_reference

' The log likelihood, the coefficients C(1), C(2), ... (the references
' named in %b) and the standard errors, whose references %se names in the
' order of @STDERRS, the coefficients' order in the specification.
subroutine fitted(string %obj, string %what, scalar ll, string %b, string %se)
  call within(%what + " log likelihood", {%obj}.@logl, ll, 1e-10)
  for !i = 1 to @wcount(%se)
    %w = @word(%b, !i)
    call within(%what + " C(" + @str(!i) + ")", c(!i), {%w}, 1e-6)
    %w = @word(%se, !i)
    call within(%what + " s.e. " + @str(!i), {%obj}.@stderrs(!i), {%w}, 1e-6)
  next
endsub

logl lgt
lgt.append @logl lf
lgt.append z = c(1) + c(2)*wt + c(3)*hp
lgt.append lf = am*z - log(1 + exp(z))
c = 0
lgt.ml(r, c=1e-10)
call fitted("lgt", "logit", ref_lgt_ll, "ref_lgt_b1 ref_lgt_b2 ref_lgt_b3", "ref_lgt_se1 ref_lgt_se2 ref_lgt_se3")

logl prb
prb.append @logl lf
prb.append z = c(1) + c(2)*wt + c(3)*hp
prb.append lf = am*log(@cnorm(z)) + (1 - am)*log(@cnorm(-z))
c = 0
prb.ml(r, c=1e-10)
call fitted("prb", "probit", ref_prb_ll, "ref_prb_b1 ref_prb_b2 ref_prb_b3", "ref_prb_se1 ref_prb_se2 ref_prb_se3")

logl boxcox
boxcox.append @logl lf
boxcox.append ee = (mpg^c(5) - 1)/c(5) - c(1) - c(2)*wt - c(3)*hp
boxcox.append lf = -0.5*log(2*3.141592653589793) - 0.5*log(c(4)) - 0.5*ee^2/c(4) + (c(5) - 1)*log(mpg)
c = 0
c(1) = 3
c(4) = 0.01
c(5) = -0.1
boxcox.ml(r, c=1e-10)
call fitted("boxcox", "Box-Cox", ref_bc_ll, "ref_bc_p1 ref_bc_p2 ref_bc_p3 ref_bc_p4 ref_bc_p5", "ref_bc_se5 ref_bc_se1 ref_bc_se2 ref_bc_se3 ref_bc_se4")

for !i = 1 to 4
  !gse{!i} = ref_gh_se{!i}
next
include _logl_garch_reference
for !i = 1 to 4
  scalar ref_gh_se{!i} = !gse{!i}
next
series e = 0
series h = ref_garch_h1
smpl 2 500
logl gll
gll.append @logl lf
gll.append e = r - c(1)
gll.append h = c(2) + c(3)*e(-1)^2 + c(4)*h(-1)
gll.append lf = -0.5*log(2*3.141592653589793) - 0.5*log(h) - 0.5*e^2/h
c = 0
c(2) = 0.1
c(3) = 0.1
c(4) = 0.8
gll.ml(r, c=1e-10)
call fitted("gll", "GARCH", ref_garch_ll, "ref_garch_m ref_garch_w ref_garch_a ref_garch_b", "ref_gh_se1 ref_gh_se2 ref_gh_se3 ref_gh_se4")
