' Frequency weights count alike in every statistic: an observation of
' weight w is the row w times. The logit, Poisson count, censored (tobit)
' and GLM fits of the Swiss participation data with FWGT= (weights 1, 2
' and 3 in turn) against the same fits of a page where each row is
' repeated as often as its weight (a second method that needs no outside
' program): coefficients, standard errors, log likelihood, "Sum squared
' resid", "S.E. of regression", R-squared where it is printed, and the
' observation count. The GLM's d.f. factor n/(n-k) counts the weighted
' observations: statsmodels' binomial GLM with the same frequency weights
' (make_swisslabor_reference.py) gives the standard errors without the
' factor, those of NODF.
include ../../../lang/tests/programs/_fn_checks
wfopen data/swisslabor.csv
include _swisslabor_reference
pagerename swisslabor byweight
series fw = 1 + @mod(@obsnum, 3)
series inc2 = income^2
series kids = youngkids + oldkids
%vars = "part income inc2 age education kids foreign"
for %v {%vars}
  vector v_{%v} = @convert({%v})
next
vector v_fw = @convert(fw)
!rows = @sum(fw)
pagecreate(page=repeated) u !rows
for %v {%vars} fw
  copy byweight\v_{%v} repeated\v_{%v}
  vector(!rows) r_{%v}
next
!at = 0
for !i = 1 to @rows(v_fw)
  for !r = 1 to v_fw(!i)
    !at = !at + 1
    for %v {%vars}
      r_{%v}(!at) = v_{%v}(!i)
    next
  next
next
for %v {%vars}
  mtos(r_{%v}, {%v})
next

' A fit's figures in a vector: coefficients, standard errors, then the log
' likelihood, observations, SSR, S.E. of regression, R-squared and the
' adjusted R-squared.
subroutine figures(equation e, scalar k, vector out)
  out = @zeros(2 * k + 6, 1)
  for !j = 1 to k
    out(!j) = e.@coefs(!j)
    out(k + !j) = e.@stderrs(!j)
  next
  out(2 * k + 1) = e.@logl
  out(2 * k + 2) = e.@regobs
  out(2 * k + 3) = e.@ssr
  out(2 * k + 4) = e.@se
  out(2 * k + 5) = e.@r2
  out(2 * k + 6) = e.@rbar2
endsub

' The fit named %name on page byweight (with the weights) and on page
' repeated (without), k coefficients; ssr set where the method prints the
' sums of squares, r2 where it prints R-squared.
subroutine compare(string %name, string %method, string %spec, scalar k, scalar ssr, scalar r2)
  pageselect repeated
  equation er.{%method} c=1e-12) {%spec}
  vector fr
  call figures(er, k, fr)
  copy repeated\fr byweight\fr
  pageselect byweight
  equation ew.{%method} fwgt=fw, c=1e-12) {%spec}
  vector fw_figures
  call figures(ew, k, fw_figures)
  for !j = 1 to 2 * k + 6
    if !j <= 2 * k + 2 or (!j <= 2 * k + 4 and ssr) or (!j > 2 * k + 4 and r2) then
      call within(%name + " figure " + @str(!j), fw_figures(!j), fr(!j), 1e-9)
    endif
  next
  delete ew fr fw_figures repeated\er repeated\fr
endsub

call compare("logit", "logit(", "part c income inc2 age education foreign", 6, 1, 0)
call compare("Poisson", "count(", "kids c income age education foreign", 5, 1, 1)
call compare("tobit", "censored(l=0,", "kids c income age education foreign", 6, 1, 0)
call compare("binomial GLM", "glm(family=binomial,", "part c income inc2 age education foreign", 6, 0, 0)
call compare("Poisson GLM", "glm(family=poisson,", "kids c income age education foreign", 5, 0, 0)

pageselect byweight
scalar nw = @sum(fw)
for !nodf = 0 to 1
  %o = "nodf, "
  !factor = 1
  if !nodf = 0 then
    %o = ""
    !factor = @sqrt(nw / (nw - 6))
  endif
  equation gw.glm({%o}family=binomial, fwgt=fw) part c income inc2 age education foreign
  for !j = 1 to 6
    call within("weighted GLM " + %o + " coef " + @str(!j), gw.@coefs(!j), ref_fwglm_b{!j}, 1e-6)
    call within("weighted GLM " + %o + " s.e. " + @str(!j), gw.@stderrs(!j), ref_fwglm_se{!j} * !factor, 1e-6)
  next
  call within("weighted GLM " + %o + " logl", gw.@logl, ref_fwglm_ll, 1e-10)
next
