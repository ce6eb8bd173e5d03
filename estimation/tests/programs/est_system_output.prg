' The estimation output of a System: the header, "t-Statistic" for SUR,
' the determinant of the residual covariance without likelihood rows, and
' per equation its line without the comment, the instrument line of 3SLS,
' the observations and the statistics in pairs; before any estimation the
' view is refused.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _klein_system_cells
smpl 1921 1941
system klein
call fails("freeze(t0) klein.output", "estimates are not valid")
klein.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg) ' consumption
klein.append i = c(5) + c(6)*p + c(7)*p(-1) + c(8)*k(-1)
klein.append wp = c(9) + c(10)*x + c(11)*x(-1) + c(12)*time
klein.append inst g t wg time p(-1) k(-1) x(-1)
klein.sur
freeze(ts) klein.output

' The row whose cell in the column reads the text, 0 when none.
subroutine findcell(table tb, scalar col, string %text, scalar row)
  row = 0
  for !r = 1 to 80
    if row = 0 and tb(!r, col) = %text then
      row = !r
    endif
  next
endsub

scalar r = 0
if @len(ts(1, 1)) <> @len("System: KLEIN") or ts(1, 1) <> "System: KLEIN" then
  call fail("the first row reads " + ts(1, 1))
endif
call findcell(ts, 2, "Coefficient", r)
if r = 0 or ts(r, 4) <> "t-Statistic" or ts(r, 3) <> "Std. Error" then
  call fail("no coefficient headings with t-Statistic")
endif
call findcell(ts, 1, "C(12)", r)
call within("C(12) in the table", @val(ts(r, 2)), ref_sur_b12, 1e-6)
call nearcell("S.E. of C(12)", @val(ts(r, 3)), @sqrt(ref_sur_v12))
call findcell(ts, 1, "Log likelihood", r)
if r <> 0 then
  call fail("an SUR output shows the likelihood rows")
endif
call findcell(ts, 1, "Determinant residual covariance", r)
!d = ref_sur_s11 * (ref_sur_s22 * ref_sur_s33 - ref_sur_s23 * ref_sur_s32) - ref_sur_s12 * (ref_sur_s21 * ref_sur_s33 - ref_sur_s23 * ref_sur_s31) + ref_sur_s13 * (ref_sur_s21 * ref_sur_s32 - ref_sur_s22 * ref_sur_s31)
call nearcell("determinant", @val(ts(r, 3)), !d)
call findcell(ts, 1, "Equation: CN = C(1) + C(2)*P + C(3)*P(-1) + C(4)*(WP+WG)", r)
if r = 0 then
  call fail("the consumption equation's row is missing or keeps its comment")
endif
if @len(ts(r + 1, 1)) <> @len("Observations: 21") or ts(r + 1, 1) <> "Observations: 21" then
  call fail("SUR shows an instrument line or no observations: " + ts(r + 1, 1))
endif
if ts(r + 2, 1) <> "R-squared" or ts(r + 2, 3) <> "    Mean dependent var" then
  call fail("the statistics are not in pairs")
endif
call nearcell("mean of CN", @val(ts(r + 2, 5)), @mean(cn))

klein.3sls
freeze(t3) klein.output
call findcell(t3, 1, "Instruments: G T WG TIME P(-1) K(-1) X(-1) C", r)
if r = 0 then
  call fail("3SLS shows no instrument line")
endif
' The views run as commands too.
klein.coefcov
klein.wald c(2) = c(3)
klein.output
