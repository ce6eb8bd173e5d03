' STATBY of a series: means, the 0.25 quantile (rankit position
' 0.5 + n p), standard deviations (divisor n - 1), skewness and kurtosis
' (divisor-n moments, kurtosis not reduced by 3), NAs and observations by
' the categories of a classifier and pooled in the "All" row, each worked
' by hand for x = 1, 2, 3, NA in class 1 and 4, 6, 8, 10 in class 2. The
' series' NA stays in its class and is counted. A quantile probability of
' 0 is put back to 0.5; no classifier is refused.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 8
series x
x.fill 1, 2, 3, na, 4, 6, 8, 10
series g
g.fill 1, 1, 1, 1, 2, 2, 2, 2

subroutine row(table t, scalar r, string %want, string %what)
  %got = ""
  for !j = 1 to 8
    %got = %got + @trim(t(r, !j)) + " "
  next
  if @trim(%got) <> %want then
    call fail(%what + " reads " + %got + ", not " + %want)
  endif
endsub

freeze(t) x.statby(mean, std, na, skew, kurt, quant=0.25) g
!h = 0
for !i = 1 to 20
  if t(!i, 1) = "G" and !h = 0 then
    !h = !i
  endif
next
call row(t, !h, "G Mean Quant.* Std. Dev. Skew. Kurt. NAs Obs.", "the heading row")
call row(t, !h + 1, "1 2.000000 1.250000 1.000000 0.000000 1.500000 1 3", "class 1")
call row(t, !h + 2, "2 7.000000 5.000000 2.581989 0.000000 1.640000 0 4", "class 2")
call row(t, !h + 3, "All 4.857143 2.250000 3.287784 0.409366 1.829251 1 7", "all classes")
if @len(t(!h + 5, 1)) <> @len("*Quantiles computed for p=0.25, using the Rankit (Cleveland) definition.") or t(!h + 5, 1) <> "*Quantiles computed for p=0.25, using the Rankit (Cleveland) definition." then
  call fail("the footnote reads " + t(!h + 5, 1))
endif

' a probability of 0 is put back to 0.5: the medians 2 and 7, and 4 for all
freeze(tq) x.statby(quant=0, nomean, nostd, nocount) g
call row(tq, !h + 1, "1 2.000000", "the 0.5 quantile of class 1")
call row(tq, !h + 3, "All 4.000000", "the 0.5 quantile of all classes")

call fails("freeze(te) x.statby(mean)", "Incomplete command in batch mode Syntax or options may be invalid")
