' Forecasts of ARCH-M equations with ARMA terms: the mean adds the ARCH-M
' term at the variance forecast, and the ARMA terms continue from the
' disturbances and innovations that hold the term (at the fitted variance
' inside the estimation sample). Closed forms for the dynamic forecast and
' the fit after the estimation sample, and a dynamic forecast inside it.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference

smpl 1 290
equation ev.arch(1,1,archm=var,c=1e-10) y c x ar(1) ma(1)
ev.makegarch hfit
ev.makeresids efit
smpl 291 300
ev.forecast yd yse hv
ev.fit ys
smpl @all
!lam = ev.@coefs(1)
!c = ev.@coefs(2)
!b = ev.@coefs(3)
!phi = ev.@coefs(4)
!th = ev.@coefs(5)
!u = @elem(y, "290") - !c - !b * @elem(x, "290") - !lam * @elem(hfit, "290")
!e = @elem(efit, "290")
!ud = 0
for !t = 291 to 300
  %t = @str(!t)
  !mean = !c + !b * @elem(x, %t) + !lam * @elem(hv, %t)
  !fit = !mean + !phi * !u + !th * !e
  !dyn = !mean + !phi * !ud
  if !t = 291 then
    !dyn = !fit
  endif
  call within("dynamic at " + %t, @elem(yd, %t), !dyn, 1e-10)
  call within("fit at " + %t, @elem(ys, %t), !fit, 1e-10)
  if @isna(@elem(yse, %t)) or @elem(yse, %t) < @sqrt(@elem(hv, %t)) then
    seterr "forecast s.e. at " + %t + " below the innovation's"
  endif
  !ud = !dyn - !mean
  !u = @elem(y, %t) - !mean
  !e = @elem(y, %t) - !fit
next

equation es.arch(1,1,archm=sd,c=1e-10) y c x ar(1)
es.makegarch hs
smpl 296 300
es.forecast fd fse hd
smpl @all
!u295 = @elem(y, "295") - es.@coefs(2) - es.@coefs(3) * @elem(x, "295") - es.@coefs(1) * @sqrt(@elem(hs, "295"))
for !t = 296 to 300
  %t = @str(!t)
  !want = es.@coefs(2) + es.@coefs(3) * @elem(x, %t) + es.@coefs(1) * @sqrt(@elem(hd, %t)) + es.@coefs(4) ^ (!t - 295) * !u295
  call within("in-sample dynamic at " + %t, @elem(fd, %t), !want, 1e-10)
next
