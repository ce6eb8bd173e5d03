' Forecasts of ARCH-M equations: the mean adds the ARCH-M coefficient times
' the forecast's own standard deviation (ARCHM=SD), variance (VAR) or log
' variance (LOG), and the forecast variance is the variance forecast plus
' the coefficient part x'Vx over the mean's terms.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

for %m sd var log
  smpl @all
  equation eqm.arch(1,1,archm={%m},c=1e-8) y c x
  smpl 281 285
  eqm.forecast yf yse hv
  matrix v = eqm.@coefcov
  for !i = 281 to 285
    %t = @str(!i)
    !h = @elem(hv, %t)
    !g = !h
    if %m = "sd" then
      !g = @sqrt(!h)
    endif
    if %m = "log" then
      !g = @log(!h)
    endif
    !want = eqm.@coefs(1) * !g + eqm.@coefs(2) + eqm.@coefs(3) * @elem(x, %t)
    call within(%m + " mean at " + %t, @elem(yf, %t), !want, 1e-10)
    vector(3) xt
    xt(1) = !g
    xt(2) = 1
    xt(3) = @elem(x, %t)
    !q = 0
    for !a = 1 to 3
      for !b = 1 to 3
        !q = !q + xt(!a) * v(!a, !b) * xt(!b)
      next
    next
    call within(%m + " s.e. at " + %t, @elem(yse, %t), @sqrt(!h + !q), 1e-8)
  next
next
smpl @all
