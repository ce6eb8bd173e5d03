' The mistakes users make with the distribution matrix: a name equal to the
' series' name, an illegal name, an unknown type word (a histogram is made)
' and a fit that cannot be made. The unknown type word is warned of.
' warns: Warning: DTYPE=NONSENSE is an unrecognized option for DISTDATA and is ignored
include _distribution_checks
wfcreate u 10
series x = @trend
series neg = @trend - 5
call fails("x.distdata x", "Matrix name cannot be the same as the original object name")
call fails("x.distdata(dtype=hist) 1bad", "is an illegal or reserved name")
x.distdata(dtype=nonsense) mu
if @columns(mu) <> 3 then
  call fail("an unknown type word did not make a histogram")
endif
call fails("neg.distdata(dtype=theory, dist=weibull) mw", "Unable to estimate parameters of")
