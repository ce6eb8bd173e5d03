' FIT and FORECAST of regressions with ARMA errors estimated over 1..140:
' static and dynamic forecasts over 131..150 and their standard errors,
' with and without the uncertainty of every coefficient (ARMA terms
' included), match make_arma_forecast_reference.py.
' Static forecasts past the estimation sample carry the innovations on.
include ../../../lang/tests/programs/_fn_checks
include _arma_reference
include _arma_forecast_reference

subroutine checkcase(string %case, string %terms)
  smpl 1 140
  equation eqf.ls(c=1e-12) y {%terms}
  smpl 131 150
  eqf.fit(nocoef) f_s f_sse
  eqf.forecast(nocoef) f_d f_dse
  eqf.fit f_cs f_csse
  eqf.forecast f_cd f_cdse
  for !i = 1 to 20
    !t = 130 + !i
    call within(%case + " fit " + @str(!t), f_s(!t), ref_{%case}_fit(!i), 1e-5)
    call within(%case + " fit se " + @str(!t), f_sse(!t), ref_{%case}_s, 1e-6)
    call within(%case + " dynamic " + @str(!t), f_d(!t), ref_{%case}_dyn(!i), 1e-5)
    call within(%case + " dynamic se " + @str(!t), f_dse(!t), ref_{%case}_dynse(!i), 1e-5)
    call within(%case + " fit coef se " + @str(!t), f_csse(!t), ref_{%case}_fitcse(!i), 1e-4)
    call within(%case + " dynamic coef se " + @str(!t), f_cdse(!t), ref_{%case}_dyncse(!i), 1e-4)
  next
  smpl @all
endsub

call checkcase("arma11", "c x ar(1) ma(1)")
call checkcase("ar12", "c x ar(1) ar(2)")
call checkcase("seasonal", "c x ar(1) sar(4) ma(1) sma(4)")

' Before the estimation sample there are no innovations to continue from:
' the MA forecasts there are NA, not a guess.
smpl 21 140
equation eqr.ls y c x ar(1) ma(1)
smpl 11 30
eqr.fit f_pre
call within("no forecast before the sample", @isna(f_pre(15)), 1, 0)
call within("forecast inside the sample", @isna(f_pre(25)), 0, 0)

' The explicit equation with its AR bracket forecasts as the list does.
smpl 1 140
equation eql.ls(c=1e-12) y c x ar(1)
c(1) = 0
c(2) = 0
c(3) = 0
equation eqe.ls(c=1e-12) y = c(1) + c(2)*x + [ar(1)=c(3)]
smpl 131 150
eql.forecast fl fl_se
eqe.forecast fe fe_se
call within("explicit dynamic", @max(@abs(fe - fl)), 0, 1e-6)
call within("explicit dynamic se", @max(@abs(fe_se - fl_se)), 0, 1e-6)

' A lagged dependent with AR errors: the dynamic forecast follows
' f_t = b1 + b2 f_(t-1) + u_t with u_t = phi u_(t-1), both from the origin on.
smpl 1 140
equation eqd.ls(c=1e-12) y c y(-1) ar(1)
smpl 131 150
eqd.forecast fd
!b1 = eqd.@coefs(1)
!b2 = eqd.@coefs(2)
!phi = eqd.@coefs(3)
!f = y(130)
!u = y(130) - !b1 - !b2 * y(129)
for !t = 131 to 150
  !u = !phi * !u
  !f = !b1 + !b2 * !f + !u
  call within("lagged dependent " + @str(!t), fd(!t), !f, 1e-10)
next
