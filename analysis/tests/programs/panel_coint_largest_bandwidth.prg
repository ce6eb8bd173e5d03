' expect: Range error for the bandwidth 2147483647: the largest the sample allows is 28
' A user bandwidth of the Kao and Pedroni tests of a pool may reach the
' longest lag of a cross-section's differences (28 of 29 here) and no
' further: a larger one stops with the largest the sample allows, as it
' does for a huge one, instead of counting lag weights past the end.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 30
pool p _a _b _c
rndseed 3
for %s _a _b _c
  series x{%s} = @cumsum(nrnd)
  series y{%s} = x{%s} + nrnd
next
p.coint(kao, lag=0, bw=28, save=mk) y? x?
if @isna(mk(1, 1)) then
  call fail("the Kao statistic at the largest bandwidth is NA")
endif
call fails("p.coint(kao, lag=0, bw=28.5) y? x?", "the largest the sample allows is 28")
call fails("p.coint(pedroni, lag=0, bw=30) y? x?", "the largest the sample allows is 28")
p.coint(kao, bw=2147483647) y? x? ' stops here
