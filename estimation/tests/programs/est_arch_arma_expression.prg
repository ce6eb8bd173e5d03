' ARMA terms in an explicit ARCH mean equation estimate the same model as
' the list: the log likelihood, coefficients and standard errors of
' make_arch_arma_reference.py, whichever order the terms are written in,
' with the variance block after the highest element the mean or its ARMA
' terms read. Seasonal terms match the list form of the same model.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference
include _arch_arma_reference

subroutine checkcase(string %case, string %mean)
  c = 0
  equation eqe.arch(1,1,c=1e-10) y = {%mean}
  call within(%case + " logl", eqe.@logl, ref_{%case}_logl, 1e-9)
  call within(%case + " count", eqe.@ncoef, ref_{%case}_k, 0)
  for !i = 1 to ref_{%case}_k
    call within(%case + " coef " + @str(!i) + " (in s.e.)", (eqe.@coefs(!i) - ref_{%case}_coef{!i}) / ref_{%case}_se{!i}, 0, 1e-4)
    call within(%case + " stderr " + @str(!i), eqe.@stderrs(!i), ref_{%case}_se{!i}, 1e-4)
    call within(%case + " c(" + @str(!i) + ")", c(!i), eqe.@coefs(!i), 0)
  next
endsub

call checkcase("ar", "c(1) + c(2)*x + [ar(1)=c(3)]")
call checkcase("arma", "c(1) + c(2)*x + [ar(1)=c(3), ma(1)=c(4)]")
call checkcase("arma", "c(1) + c(2)*x + [ma(1)=c(4), ar(1)=c(3)]")

' A mean reading C(2) and C(4) with its AR coefficient in C(6) puts the
' variance block at C(7).
c = 0
equation eqg.arch(1,1,c=1e-10) y = c(2) + c(4)*x + [ar(1)=c(6)]
call within("gap logl", eqg.@logl, ref_ar_logl, 1e-9)
call within("C(6) holds the AR coefficient", c(6), ref_ar_coef3, 1e-4)
call within("C(7) holds omega", c(7), ref_ar_coef4, 1e-4)
call within("C(9) holds beta", c(9), ref_ar_coef6, 1e-4)

' Seasonal terms: the list form of the same model, and the same innovations.
c = 0
equation eql.arch(1,1,c=1e-10) y c x ar(1) sar(4) sma(4)
c = 0
equation eqs.arch(1,1,c=1e-10) y = c(1) + c(2)*x + [ar(1)=c(3), sar(4)=c(4), sma(4)=c(5)]
call within("seasonal logl", eqs.@logl, eql.@logl, 1e-8)
for !i = 1 to eql.@ncoef
  call within("seasonal coef " + @str(!i), eqs.@coefs(!i), eql.@coefs(!i), 1e-5)
  call within("seasonal stderr " + @str(!i), eqs.@stderrs(!i), eql.@stderrs(!i), 1e-4)
next
eql.makeresids rl
eqs.makeresids rs
eql.makegarch hl
eqs.makegarch hs
call within("seasonal residuals", @max(@abs(rs - rl)), 0, 1e-5)
call within("seasonal variance", @max(@abs(hs - hl)), 0, 1e-5)
' Its forecast and fit start from the same backcast innovations as the
' list form's: with SMA(4) near one they reach far into the forecast.
smpl 296 300
eql.forecast yfl
eqs.forecast yfs
eql.fit ygl
eqs.fit ygs
smpl @all
call within("seasonal forecast", @max(@abs(yfs - yfl)), 0, 1e-6)
call within("seasonal fit", @max(@abs(ygs - ygl)), 0, 1e-6)
call within("seasonal forecast count", @obs(yfs), 5, 0)

' The fit and forecast continue the same disturbances as the list's.
c = 0
equation eqa.arch(1,1,c=1e-10) y c x ar(1) ma(1)
c = 0
equation eqb.arch(1,1,c=1e-10) y = c(1) + c(2)*x + [ar(1)=c(3), ma(1)=c(4)]
smpl 296 300
eqa.forecast fa
eqb.forecast fb
eqa.fit ga
eqb.fit gb
smpl @all
call within("forecast", @max(@abs(fb - fa)), 0, 1e-6)
call within("fit", @max(@abs(gb - ga)), 0, 1e-6)
call within("fit count", @obs(gb), @obs(ga), 0)
