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

subroutine reaches(scalar signal, scalar level, string %opts)
  call estimate(signal, level, %opts)
  if @left(%case_line, 21) <> "Convergence achieved " then
    call fail(%case + " ends with " + %case_line)
  endif
  call within(%case + ": log likelihood", ssv.@logl, ref_nile_ml_ll, 1e-8)
  call within(%case + ": signal variance", c(1), ref_nile_ve, 1e-6)
  call within(%case + ": level variance", c(2), ref_nile_vu, 1e-6)
endsub

call reaches(1e5, 1000, "c=1e-8")
call reaches(1e6, 1000, "b, c=1e-8")
call reaches(15000, 1500, "c=1e-8")
' Marquardt from a signal variance 65 times the maximum's drives the level
' variance onto zero, where no admissible step rises.
call estimate(1e6, 1000, "")
if @left(%case_line, 30) <> "Failure to improve Likelihood " then
  call fail(%case + " ends with " + %case_line)
endif
if @isna(ssv.@logl) or ssv.@logl >= ref_nile_ml_ll then
  call fail(%case + " ends at the log likelihood " + @str(ssv.@logl))
endif
