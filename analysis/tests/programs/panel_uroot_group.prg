' Panel unit-root tests on a group, each member a cross-section, with lag
' 0. LLC, IPS, Breitung and Hadri against panel_uroot_reference.py; the
' Fisher statistics against the members' own ADF and PP probabilities.
include _independence_checks
include _panel_uroot_data
wfcreate a 1900 2000
call make_walks
group g x1 x2 x3 x4

subroutine near(string %what, scalar pu_got, scalar pu_want, scalar pu_tol)
  if @isna(pu_got) or @abs(pu_got - pu_want) > pu_tol then
    call fail(%what + " is " + @str(pu_got, "g17") + ", not " + @str(pu_want, "g17"))
  endif
endsub

freeze(tl) g.uroot(llc, lag=0, band=2, save=ml)
call near("LLC t*", ml(1, 6), 0.594067878376, 1e-7)
call near("LLC cross-sections", ml(6, 6), 4, 0)
call near("LLC observations", ml(7, 6), 400, 0)
call celltext(tl, 5, 1, "Exogenous variables: Individual effects")

g.uroot(ips, lag=0, save=mi)
call near("IPS W", mi(1, 6), 1.39377526703, 1e-7)
call near("IPS t-bar", mi(1, 5), -0.934543311441, 1e-7)

g.uroot(breit, trend, lag=0, save=mb)
call near("Breitung t", mb(1, 6), -3.7920144907, 1e-7)

g.uroot(hadri, band=2, save=mh)
call near("Hadri Z", mh(1, 6), 41.6504405437, 1e-6)
call near("Hadri heteroskedastic Z", mh(1, 7), 34.0215881483, 1e-6)
call near("Hadri Z probability", mh(2, 6), 0, 1e-12)

' Fisher: -2 sum ln p and sum of inverse normals / 2 from each member's test.
!chi = 0
!z = 0
!chipp = 0
for !i = 1 to 4
  x{!i}.uroot(adf, lag=0, save=va{!i})
  !chi = !chi - 2 * log(va{!i}(4))
  !z = !z + @qnorm(va{!i}(4))
  x{!i}.uroot(pp, bw=2, save=vp{!i})
  !chipp = !chipp - 2 * log(vp{!i}(4))
next
g.uroot(adf, lag=0, save=mf)
call near("ADF Fisher chi-square", mf(1, 6), !chi, 1e-9)
call near("ADF Fisher probability", mf(2, 6), @chisq(!chi, 8), 1e-9)
call near("ADF Choi Z", mf(1, 7), !z / 2, 1e-9)
g.uroot(pp, band=2, save=mp)
call near("PP Fisher chi-square", mp(1, 6), !chipp, 1e-9)

' The summary keeps LLC, IPS, ADF and PP (Breitung needs a trend).
g.uroot(sum, lag=0, band=2, save=ms)
call near("summary LLC", ms(1, 1), 0.594067878376, 1e-7)
call near("summary ADF Fisher", ms(1, 3), !chi, 1e-9)
call near("summary PP Fisher", ms(1, 4), !chipp, 1e-9)
if @isna(ms(1, 5)) = 0 then
  call fail("the summary has a fifth result")
endif

' BALANCE keeps the rows where every member has a value: X5 starts ten
' rows late, so both members lose them (90 + 90 after the lag, not 100 + 90).
series x5 = @recode(@trend < 10, na, x2)
group g2 x1 x5
g2.uroot(llc, lag=0, band=2, save=mu)
call near("unbalanced observations", mu(7, 4), 190, 0)
g2.uroot(llc, lag=0, band=2, balance, save=mq)
call near("balanced observations", mq(7, 4), 180, 0)
