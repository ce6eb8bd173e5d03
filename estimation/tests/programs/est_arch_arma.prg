' ARMA terms in the mean equation of an ARCH model: the likelihood is read at
' the mean's innovations, and the log likelihood, coefficients and standard
' errors match make_arch_arma_reference.py; the fit and the dynamic forecast
' continue the AR disturbance (closed forms). The ARCH-M models, alone and
' with ARMA terms, match the same script.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference
include _arch_arma_reference

subroutine checkcase(string %case, string %options, string %terms)
  equation eqc.arch(1,1{%options}c=1e-10) y c x {%terms}
  call within(%case + " logl", eqc.@logl, ref_{%case}_logl, 1e-9)
  call within(%case + " count", eqc.@ncoef, ref_{%case}_k, 0)
  for !i = 1 to ref_{%case}_k
    ' In standard errors: the ARCH-M coefficients lie near zero on a
    ' flat likelihood.
    call within(%case + " coef " + @str(!i) + " (in s.e.)", (eqc.@coefs(!i) - ref_{%case}_coef{!i}) / ref_{%case}_se{!i}, 0, 1e-4)
    call within(%case + " stderr " + @str(!i), eqc.@stderrs(!i), ref_{%case}_se{!i}, 1e-4)
  next
endsub

call checkcase("ar", ",", "ar(1)")
call checkcase("arma", ",", "ar(1) ma(1)")
call checkcase("msd", ",archm=sd,", "")
call checkcase("mvar", ",archm=var,", "")
call checkcase("mlog", ",archm=log,", "")
call checkcase("msdar", ",archm=sd,", "ar(1)")
call checkcase("mvararma", ",archm=var,", "ar(1) ma(1)")

equation ea.arch(1,1,c=1e-10) y c x ar(1)

smpl 296 300
ea.fit fa
ea.forecast fd
smpl @all
!c = ea.@coefs(1)
!b = ea.@coefs(2)
!phi = ea.@coefs(3)
!u295 = @elem(y, "295") - !c - !b * @elem(x, "295")
for !t = 296 to 300
  %t = @str(!t)
  %s = @str(!t - 1)
  !fit = !c + !b * @elem(x, %t) + !phi * (@elem(y, %s) - !c - !b * @elem(x, %s))
  call within("fit at " + %t, @elem(fa, %t), !fit, 1e-10)
  call within("forecast at " + %t, @elem(fd, %t), !c + !b * @elem(x, %t) + !phi ^ (!t - 295) * !u295, 1e-10)
next

' The residuals of ARMA means are the innovations, the ARCH-M term passed
' through the ARMA filters (the recursion from observation 100 on has
' forgotten its start), and the standardised ones divide them by the
' conditional standard deviation.
equation em.arch(1,1,archm=var,c=1e-10) y c x ar(1) ma(1)
em.makegarch hm
em.makeresids rm
em.makeresids(s) zm
ea.makegarch ha
ea.makeresids ra
ea.makeresids(s) za
!e = 0
!up = @elem(y, "99") - em.@coefs(2) - em.@coefs(3) * @elem(x, "99") - em.@coefs(1) * @elem(hm, "99")
for !t = 100 to 300
  %t = @str(!t)
  !u = @elem(y, %t) - em.@coefs(2) - em.@coefs(3) * @elem(x, %t) - em.@coefs(1) * @elem(hm, %t)
  !e = !u - em.@coefs(4) * !up - em.@coefs(5) * !e
  !up = !u
next
call within("ARCH-M ARMA innovation at 300", @elem(rm, "300"), !e, 1e-8)
for %t 150 300
  call within("standardised ARCH-M ARMA at " + %t, @elem(zm, %t), @elem(rm, %t) / @sqrt(@elem(hm, %t)), 1e-12)
  call within("standardised AR at " + %t, @elem(za, %t), @elem(ra, %t) / @sqrt(@elem(ha, %t)), 1e-12)
next
