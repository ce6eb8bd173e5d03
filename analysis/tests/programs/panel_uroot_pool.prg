' Panel unit-root tests of a pool series: the four walks of
' panel_uroot_group.prg as X? over the pool's cross-sections give the
' values of panel_uroot_reference.py. A balanced sample drops the rows a
' short member lacks from every member; a name without "?" and a pool on a
' panel page are refused.
include _independence_checks
include _panel_uroot_data
wfcreate a 1900 2000
call make_walks
pool p 1 2 3 4

subroutine near(string %what, scalar pu_got, scalar pu_want, scalar pu_tol)
  if @isna(pu_got) or @abs(pu_got - pu_want) > pu_tol then
    call fail(%what + " is " + @str(pu_got, "g17") + ", not " + @str(pu_want, "g17"))
  endif
endsub

freeze(tl) p.uroot(llc, lag=0, band=2, save=ml) x?
call near("LLC t*", ml(1, 6), 0.594067878376, 1e-7)
call near("LLC observations", ml(7, 6), 400, 0)
call celltext(tl, 2, 1, "Series: X1, X2, X3, X4")
p.uroot(ips, lag=0, save=mi) x?
call near("IPS W", mi(1, 6), 1.39377526703, 1e-7)
call near("IPS t-bar", mi(1, 5), -0.934543311441, 1e-7)
p.uroot(breit, trend, lag=0, save=mb) x?
call near("Breitung t", mb(1, 6), -3.7920144907, 1e-7)
p.uroot(hadri, band=2, save=mh) x?
call near("Hadri Z", mh(1, 6), 41.6504405437, 1e-6)
call near("Hadri heteroskedastic Z", mh(1, 7), 34.0215881483, 1e-6)

' X4 lacks its first ten years: 390 differences of its own, 360 balanced.
smpl @first @first+9
x4 = na
smpl @all
p.uroot(llc, lag=0, band=2, save=mu) x?
call near("unbalanced observations", mu(7, 6), 390, 0)
p.uroot(llc, lag=0, band=2, balance, save=mbal) x?
call near("balanced observations", mbal(7, 6), 360, 0)

call fails("p.uroot(llc) x", "valid pool series")
call fails("p.uroot(llc, exog=drift) x?", "EXOG in UROOT")

wfcreate a 1900 2000 4
pool q 1 2
call fails("q.uroot(llc) x?", "workfile with a panel structure")
