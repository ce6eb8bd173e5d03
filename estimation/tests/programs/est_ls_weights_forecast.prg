' FIT after weighted least squares: each observation's forecast variance is
' the regression variance over its own weight, scaled as the estimation
' scaled the weights, plus x' V x: checked by that closed form over a sample
' longer than the estimation's, unscaled and with average scaling.
include ../../../lang/tests/programs/_fn_checks
include _wls_reference

subroutine checkfit(string %opts, scalar scale)
  smpl 1 24
  equation eqw.ls({%opts}) y c x1 x2
  smpl 1 30
  eqw.fit yf yse
  matrix vc = eqw.@coefcov
  for !t = 1 to 30
    vector(3) xt
    xt(1) = 1
    xt(2) = x1(!t)
    xt(3) = x2(!t)
    scalar want = @sqrt(eqw.@se ^ 2 / (v(!t) * scale) + @inner(xt, vc * xt))
    call within(%opts + " yse(" + @str(!t) + ")", yse(!t), want, 1e-10)
  next
endsub

call checkfit("w=v, wtype=ivar, wscale=none", 1)
smpl 1 24
scalar avgscale = 24 / @sum(v)
call checkfit("w=v, wtype=ivar", avgscale)
