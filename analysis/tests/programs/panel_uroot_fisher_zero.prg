' A member whose ADF probability is 0 (an alternating series) makes the
' Fisher chi-square infinite: the table prints NA with its note, the Choi
' statistic is NA, and the saved matrix holds NA for both.
include _independence_checks
wfcreate a 1900 2000
rndseed 1
series x1 = @cumsum(nrnd)
series x2 = @recode(@mod(@trend, 2) = 0, 1, -1) + 0.001 * nrnd
x2.uroot(adf, lag=0, save=v)
if v(4) <> 0 then
  call fail("the alternating series has probability " + @str(v(4)))
endif
group g x1 x2
freeze(t) g.uroot(adf, lag=0, save=m)
call findrow(t, "ADF - Fisher Chi-square", 1)
call celltext(t, !vc_row, 4, "NA")
call findrow(t, "Test statistic value of 'NA' due to the present of a p-value of one or zero", 1)
if @isna(m(1, 4)) = 0 or @isna(m(2, 4)) = 0 or @isna(m(1, 5)) = 0 then
  call fail("the saved Fisher and Choi statistics are not NA")
endif
