' Klein's model I by GMM with White moment covariance (instruments G T WG
' P(-1) K(-1) and the constant): coefficients, their variances and the
' J-statistic against the reference script; option E keeps the TSLS
' coefficients with GMM variances; E with another method and @STACKINST with GMM are refused.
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
' White weights ignore the kernel, bandwidth and prewhitening words.
klein.gmm(w, n, q, b=3)
for !j = 1 to 12
  call within("White GMM with HAC words C(" + @str(!j) + ")", c(!j), ref_gmmw_b{!j}, 1e-8)
next
freeze(gw2) klein.output
if @len(gw2(7, 1)) <> @len("White Covariance") or gw2(7, 1) <> "White Covariance" then
  call fail("the White GMM line reads " + gw2(7, 1))
endif
klein.tsls
vector tsls_b = c
klein.gmm(e, w)
freeze(gecov) klein.coefcov
for !j = 1 to 12
  call within("option E C(" + @str(!j) + ")", c(!j), tsls_b(!j), 1e-10)
  call within("option E C(" + @str(!j) + ") against the script", c(!j), ref_gmme_b{!j}, 1e-8)
  call nearcell("option E variance of C(" + @str(!j) + ")", @val(gecov(!j + 1, !j + 1)), ref_gmme_v{!j})
next
call fails("klein.sur(e)", "GMM only")
klein.append @stackinst (g, *)
call fails("klein.gmm", "@STACKINST cannot be used with GMM")

' HAC weights: Bartlett with bandwidth 4, quadratic spectral with 3, and
' Bartlett after prewhitening on the consumption equation alone (to 1e-6:
' twelve moments over 21 observations have an ill-conditioned covariance).
subroutine gmmchecks(string %sys, string %m, scalar k)
  for !j = 1 to k
    call within(%m + " C(" + @str(!j) + ")", c(!j), ref_{%m}_b{!j}, 1e-6)
  next
  freeze(gm_cov) {%sys}.coefcov
  for !j = 1 to k
    call nearcell(%m + " variance of C(" + @str(!j) + ")", @val(gm_cov(!j + 1, !j + 1)), ref_{%m}_v{!j})
  next
  freeze(gm_out) {%sys}.output
  !gm_found = 0
  for !r = 1 to 60
    if gm_out(!r, 1) = "J-statistic" then
      call nearcell(%m + " J-statistic", @val(gm_out(!r, 3)), ref_{%m}_j)
      !gm_found = 1
    endif
  next
  if !gm_found = 0 then
    call fail(%m + " shows no J-statistic")
  endif
  delete gm_cov gm_out
endsub
system k2
k2.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg)
k2.append i = c(5) + c(6)*p + c(7)*p(-1) + c(8)*k(-1)
k2.append inst g t wg p(-1) k(-1)
k2.gmm(b=4)
call gmmchecks("k2", "gmmb", 8)
k2.gmm(b=3, q)
call gmmchecks("k2", "gmmq", 8)
system k1
k1.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg)
k1.append inst g t wg p(-1) k(-1)
k1.gmm(b=4, n)
call gmmchecks("k1", "gmmn", 4)

' Andrews' bandwidth from the TSLS moments, with both kernels; the output
' shows the bandwidth that weighted the estimates.
k2.gmm(b=a)
call gmmchecks("k2", "gmma", 8)
freeze(ga) k2.output
%want = "Kernel: Bartlett,  Bandwidth: Andrews (" + @str(ref_gmma_bw, "f.4") + "),  No prewhitening"
if ga(7, 1) <> %want then
  call fail("the kernel line reads " + ga(7, 1) + ", not " + %want)
endif
k2.gmm(b=a, q)
call gmmchecks("k2", "gmmqa", 8)
' The variable Newey-West bandwidth, rounded down, with both kernels.
k2.gmm(b=v)
call gmmchecks("k2", "gmmv", 8)
k2.gmm(b=v, q)
call gmmchecks("k2", "gmmqv", 8)

' Equations over 21 and 17 observations: their cross moments are scaled
' by sqrt(21 * 17) / 21.
series i25 = @recode(@year < 1925, na, i)
system ku
ku.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg)
ku.append i25 = c(5) + c(6)*p + c(7)*p(-1) + c(8)*k(-1)
ku.append inst g t wg p(-1) k(-1)
ku.gmm(w)
call gmmchecks("ku", "gmmu", 8)

' Prewhitening 24 moments over 21 observations has no solution.
system k8
k8.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp+wg)
k8.append i = c(5) + c(6)*p + c(7)*p(-1) + c(8)*k(-1)
k8.append wp = c(9) + c(10)*x + c(11)*x(-1) + c(12)*time
k8.append inst g t wg time p(-1) k(-1) x(-1)
call fails("k8.gmm(n)", "Near singular matrix in pre-whitening regression")
