' Panel unit-root tests of a series on a panel page: the same four walks
' as panel_uroot_group.prg, stacked as cross-sections 1 to 4, give the
' values of panel_uroot_reference.py. A cross-section without data is
' left out; the summary's table and its saved matrix.
include _independence_checks
wfcreate a 1900 2000 4
series pu_t = @year - 1900
series e = @sin(1.3 * pu_t * pu_t + 2.1 * @crossid)
series x = e
smpl 1901 2000
x = x(-1) + e
smpl @all

subroutine near(string %what, scalar pu_got, scalar pu_want, scalar pu_tol)
  if @isna(pu_got) or @abs(pu_got - pu_want) > pu_tol then
    call fail(%what + " is " + @str(pu_got, "g17") + ", not " + @str(pu_want, "g17"))
  endif
endsub

freeze(tl) x.uroot(llc, lag=0, band=2, save=ml)
call near("LLC t*", ml(1, 6), 0.594067878376, 1e-7)
call celltext(tl, 2, 1, "Series: X")
x.uroot(ips, lag=0, save=mi)
call near("IPS W", mi(1, 6), 1.39377526703, 1e-7)
x.uroot(breit, trend, lag=0, save=mb)
call near("Breitung t", mb(1, 6), -3.7920144907, 1e-7)
x.uroot(hadri, band=2, hac=bt, save=mh)
call near("Hadri Z", mh(1, 6), 41.6504405437, 1e-6)

' The summary by SIC: every statistic has its probability.
freeze(ts) x.uroot(sum, save=ms)
call celltext(ts, 1, 1, "Panel unit root test: Summary")
call findrow(ts, "Levin, Lin & Chu t*", 1)
call cellnear(ts, !vc_row, 4, 4, 0)
for !c = 1 to 4
  if @isna(ms(2, !c)) then
    call fail("summary result " + @str(!c) + " has no probability")
  endif
next

' Cross-section 4 without data: three cross-sections, one dropped.
series y = @recode(@crossid = 4, na, x)
freeze(td) y.uroot(llc, lag=0, band=2, save=md)
call near("cross-sections used", md(6, 5), 3, 0)
call findrow(td, "Cross-sections included: 3", 1)

' Lag 0 on more than four cross-sections adds the t-bar critical values.
wfcreate a 1900 2000 6
series pu_t = @year - 1900
series e = @sin(1.3 * pu_t * pu_t + 2.1 * @crossid)
series x = e
smpl 1901 2000
x = x(-1) + e
smpl @all
freeze(tb) x.uroot(ips, lag=0)
call findrow(tb, "T-bar critical values ***:", 1)
call findrow(tb, "*** Critical values from original paper", 1)

' Without exogenous terms the summary leaves out Im-Pesaran-Shin and
' Breitung: LLC, ADF and PP remain.
wfcreate a 1900 2000 4
series pu_t = @year - 1900
series e = @sin(1.3 * pu_t * pu_t + 2.1 * @crossid)
series x = e
smpl 1901 2000
x = x(-1) + e
smpl @all
freeze(tn) x.uroot(sum, none, save=mn)
call findrow(tn, "ADF - Fisher Chi-square", 1)
if @isna(mn(1, 3)) or @isna(mn(1, 4)) = 0 then
  call fail("the summary without terms does not hold exactly three results")
endif
!ips = 0
for !r = 1 to 30
  if @trim(tn(!r, 1)) = "Im, Pesaran and Shin W-stat" then
    !ips = !r
  endif
next
if !ips > 0 then
  call fail("the summary without terms shows Im-Pesaran-Shin")
endif
