' A group of 600 members: the header names the first member only and the
' intermediate table lists 500 of them, then "Results Truncated".
include _independence_checks
wfcreate u 30
rndseed 4
group g
for !i = 1 to 600
  series s{!i} = @cumsum(nrnd)
  g.add s{!i}
next
freeze(t) g.uroot(llc, lag=0, band=2, save=m)
call celltext(t, 2, 1, "Series: S1")
!at = 0
for !r = 1 to 700
  if @trim(t(!r, 1)) = "Results Truncated" then
    !at = !r
    exitloop
  endif
next
if !at = 0 then
  call fail("no Results Truncated row")
endif
%before = @trim(t(!at - 1, 1))
if @len(%before) <> @len("S500") or %before <> "S500" then
  call fail("the row before Results Truncated is [" + %before + "]")
endif
if @isna(m(1, 602)) then
  call fail("the statistic was not saved")
endif
