' The local level model of the Nile flow with the variances themselves as
' coefficients ([var = c(1)]), from starts far above the maximum: trial
' points whose variances are negative are refused like points where the
' likelihood cannot be had, so the maximiser ends on variances, at
' statsmodels' maximum (data/make_sspace_reference.py) where it gets there
' and, where it cannot find an admissible step up, with the message that
' says so; OUTPUT then shows the estimates.
include ../../../lang/tests/programs/_fn_checks
include _nile_reference
include _sspace_reference

subroutine estimate(scalar signal, scalar level, string %opts)
  if @isobject("ssv") then
    delete ssv
  endif
  sspace ssv
  ssv.append @signal nile = sv1 + [var = c(1)]
  ssv.append @state sv1 = sv1(-1) + [var = c(2)]
  c(1) = signal
  c(2) = level
  ssv.ml({%opts})
  if @isobject("case_out") then
    delete case_out
  endif
  freeze(case_out) ssv.output
  %case_line = case_out(6, 1)
  %case = "ml(" + %opts + ") from " + @str(signal) + ", " + @str(level)
  if c(1) < 0 or c(2) < 0 then
    call fail(%case + " ends on the variances " + @str(c(1)) + ", " + @str(c(2)))
  endif
endsub

' The maximum: the log likelihood to 1e-8, the variances to ctol.
subroutine reaches(scalar signal, scalar level, string %opts, scalar ctol)
  call estimate(signal, level, %opts)
  if @len(@left(%case_line, 21)) <> @len("Convergence achieved ") or @left(%case_line, 21) <> "Convergence achieved " then
    call fail(%case + " ends with " + %case_line)
  endif
  call within(%case + ": log likelihood", ssv.@logl, ref_nile_ml_ll, 1e-8)
  call within(%case + ": signal variance", c(1), ref_nile_ve, ctol)
  call within(%case + ": level variance", c(2), ref_nile_vu, ctol)
endsub

call reaches(1e5, 1000, "c=1e-8", 1e-6)
call reaches(1e6, 1000, "b, c=1e-8", 1e-6)
call reaches(15000, 1500, "c=1e-8", 1e-6)
' Marquardt from a signal variance 65 times the maximum's drives the level
' variance onto zero, where every step the damping gives would take it
' below: those steps hold it there and move the signal variance, until
' the likelihood turns the level variance up again.
call reaches(1e6, 1000, "c=1e-8", 1e-6)
' At the default tolerance they are a ten-thousandth of a standard error
' from the maximum, about 1e-5 of themselves.
call reaches(1e6, 1000, "", 1e-4)

' A series whose level variance has its maximum at zero (statsmodels puts
' it at 6e-17): there every step up would take the variance below zero, so
' the maximiser holds it, moves the signal variance to its best and then
' says that it fails to improve, on variances, at the maximum. With the
' level constant the likelihood is that of a mean and a variance over the
' n - 1 periods after the diffuse one: the signal variance S/(n - 1), S the
' sum of squared deviations, and the log likelihood
' -((n - 1)(ln(2 pi) + ln(S/(n - 1)) + 1) + ln n)/2.
pagecreate(page=flat) u 20
vector(20) v_flat
v_flat.fill 5, 7, 4, 6, 5, 8, 3, 6, 5, 7, 4, 6, 6, 5, 7, 4, 6, 5, 7, 5
mtos(v_flat, y)
!n = 20
!s = @sumsq(y - @mean(y))
!flat_ll = -((!n - 1) * (@log(2 * 3.141592653589793) + @log(!s / (!n - 1)) + 1) + @log(!n)) / 2
sspace flat
flat.append @signal y = lv + [var = c(1)]
flat.append @state lv = lv(-1) + [var = c(2)]
for !a = 1 to 3
  c(1) = @val(@word("1 10 0.1", !a))
  c(2) = @val(@word("1 0.5 3", !a))
  %case = "the flat level from " + @str(c(1)) + ", " + @str(c(2))
  flat.ml
  freeze(flat_out) flat.output
  if @len(@left(flat_out(6, 1), 30)) <> @len("Failure to improve Likelihood ") or @left(flat_out(6, 1), 30) <> "Failure to improve Likelihood " then
    call fail(%case + " ends with " + flat_out(6, 1))
  endif
  delete flat_out
  if c(1) < 0 or c(2) < 0 then
    call fail(%case + " ends on the variances " + @str(c(1)) + ", " + @str(c(2)))
  endif
  call within(%case + ": log likelihood", flat.@logl, !flat_ll, 1e-10)
  call within(%case + ": signal variance", c(1), !s / (!n - 1), 1e-6)
next
