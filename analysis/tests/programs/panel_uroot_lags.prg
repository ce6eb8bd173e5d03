' The lag each cross-section of a group chooses by every information
' criterion, and its ADF probability, are those of the member's own
' unit-root test with the same criterion and maximum lag.
include _independence_checks
wfcreate a 1900 2000
rndseed 1
for !i = 1 to 4
  series u{!i} = nrnd
  series x{!i} = @cumsum(u{!i} + 0.5 * u{!i}(-1))
next
group g x1 x2 x3 x4
for %c aic sic hqc maic msic mhqc
  g.uroot(adf, info={%c}, maxlag=6, save=m_{%c})
  for !i = 1 to 4
    x{!i}.uroot(adf, info={%c}, maxlag=6, save=v{!i}_{%c})
    if m_{%c}(2, !i) <> v{!i}_{%c}(2) then
      call fail(%c + ": X" + @str(!i) + " takes lag " + @str(m_{%c}(2, !i)) + ", its own test " + @str(v{!i}_{%c}(2)))
    endif
    if @abs(m_{%c}(1, !i) - v{!i}_{%c}(4)) > 1e-10 then
      call fail(%c + ": the probability of X" + @str(!i) + " differs")
    endif
  next
next

' Phillips-Perron with the automatic bandwidths of each kernel (the
' member's own vector keeps the whole part of a quadratic-spectral one).
for %k bt pr qs
  g.uroot(pp, hac={%k}, save=p_{%k})
  for !i = 1 to 4
    x{!i}.uroot(pp, hac={%k}, save=w{!i}_{%k})
    if @abs(@floor(p_{%k}(2, !i)) - w{!i}_{%k}(2)) > 1e-10 or @abs(p_{%k}(1, !i) - w{!i}_{%k}(4)) > 1e-10 then
      call fail(%k + ": the bandwidth or probability of X" + @str(!i) + " differs")
    endif
  next
next
