' Klein's model I as a System over 1921-1941 (with _klein_reference), and
' the check of one method's estimates against the reference scalars: the
' coefficients, their variances (COEFCOV) and the residual covariance
' (RESIDCOV), whose views show six decimals, and the output table's
' t-statistics and equation statistics.
include _klein_system_cells
smpl 1921 1941
system klein
klein.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg)
klein.append i = c(5) + c(6)*p + c(7)*p(-1) + c(8)*k(-1)
klein.append wp = c(9) + c(10)*x + c(11)*x(-1) + c(12)*time

subroutine kleinchecks(string %m)
  for !j = 1 to 12
    call within(%m + " C(" + @str(!j) + ")", c(!j), ref_{%m}_b{!j}, 1e-8)
  next
  freeze(kc_cov) klein.coefcov
  for !j = 1 to 12
    call nearcell(%m + " variance of C(" + @str(!j) + ")", @val(kc_cov(!j + 1, !j + 1)), ref_{%m}_v{!j})
  next
  freeze(kc_res) klein.residcov
  for !a = 1 to 3
    for !b = 1 to 3
      call nearcell(%m + " residual covariance " + @str(!a) + @str(!b), @val(kc_res(!a + 1, !b + 1)), ref_{%m}_s{!a}{!b})
    next
  next
  ' The output: t-statistics, and each equation's statistics in pairs.
  freeze(kc_out) klein.output
  !eq = 0
  for !r = 1 to 90
    if kc_out(!r, 1) = "C(1)" then
      call nearcell(%m + " t-statistic of C(1)", @val(kc_out(!r, 4)), ref_{%m}_b1 / @sqrt(ref_{%m}_v1))
    endif
    if kc_out(!r, 1) = "R-squared" then
      !eq = !eq + 1
      call nearcell(%m + " R-squared " + @str(!eq), @val(kc_out(!r, 2)), ref_{%m}_r2{!eq})
      call nearcell(%m + " adjusted R-squared " + @str(!eq), @val(kc_out(!r + 1, 2)), ref_{%m}_ar2{!eq})
      call nearcell(%m + " S.E. of regression " + @str(!eq), @val(kc_out(!r + 2, 2)), ref_{%m}_se{!eq})
      call nearcell(%m + " sum of squares " + @str(!eq), @val(kc_out(!r + 2, 5)), ref_{%m}_ssr{!eq})
      call nearcell(%m + " Durbin-Watson " + @str(!eq), @val(kc_out(!r + 3, 2)), ref_{%m}_dw{!eq})
    endif
  next
  if !eq <> 3 then
    call fail(%m + " output has " + @str(!eq) + " equation blocks")
  endif
  delete kc_cov kc_res kc_out
endsub
