' Klein's model I by GMM with White moment covariance (instruments G T WG
' P(-1) K(-1) and the constant): coefficients, their variances and the
' J-statistic against the reference script; option E keeps the TSLS
' coefficients; E with another method and @STACKINST with GMM are refused.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _klein_system
klein.append inst g t wg p(-1) k(-1)
klein.gmm(w)
for !j = 1 to 12
  call within("GMM C(" + @str(!j) + ")", c(!j), ref_gmmw_b{!j}, 1e-8)
next
freeze(gcov) klein.coefcov
for !j = 1 to 12
  call nearcell("GMM variance of C(" + @str(!j) + ")", @val(gcov(!j + 1, !j + 1)), ref_gmmw_v{!j})
next
freeze(gout) klein.output
!found = 0
for !r = 1 to 40
  if gout(!r, 1) = "J-statistic" then
    call nearcell("J-statistic", @val(gout(!r, 3)), ref_gmmw_j)
    !found = 1
  endif
next
if !found = 0 then
  call fail("the GMM output has no J-statistic row")
endif
klein.tsls
vector tsls_b = c
klein.gmm(e, w)
for !j = 1 to 12
  call within("option E C(" + @str(!j) + ")", c(!j), tsls_b(!j), 1e-10)
next
call fails("klein.sur(e)", "GMM only")
klein.append @stackinst (g, *)
call fails("klein.gmm", "@STACKINST cannot be used with GMM")
