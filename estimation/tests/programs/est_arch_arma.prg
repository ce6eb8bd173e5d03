' ARMA terms in the mean equation of an ARCH model: the likelihood is read at
' the mean's innovations, and the log likelihood, coefficients and standard
' errors match make_arch_arma_reference.py; the fit and the dynamic forecast
' continue the AR disturbance (closed forms). ARMA terms with ARCH-M are
' refused and keep the earlier results.
include ../../../lang/tests/programs/_fn_checks
include _arch_reference
include _arch_arma_reference

equation ea.arch(1,1,c=1e-10) y c x ar(1)
call within("logl", ea.@logl, ref_ar_logl, 1e-9)
call within("count", ea.@ncoef, ref_ar_k, 0)
for !i = 1 to ref_ar_k
  call within("coef " + @str(!i), ea.@coefs(!i), ref_ar_coef{!i}, 1e-5)
  call within("stderr " + @str(!i), ea.@stderrs(!i), ref_ar_se{!i}, 1e-4)
next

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

call fails("equation ea.arch(1,1,archm=sd) y c x ar(1)", "ARMA terms with ARCH-M")
call within("ea keeps its results", ea.@coefs(3), ref_ar_coef3, 1e-5)
