' The band-pass procedure: the Baxter-King cycle, weights and non-cyclical
' remainder and the full-sample random-walk filter against their published
' forms (make_bpf_reference.py), the defaults by frequency, the filter types
' and modes the options choose, and the history line.
include _filter_checks
wfcreate a 1901 1920
series x = na
x.fill 2.0, 3.5, 3.1, 4.8, 4.2, 6.0, 5.1, 7.3, 6.6, 8.9, 7.7, 9.4, 9.9, 11.6, 10.2, 12.8, 12.1, 14.0, 13.3, 15.9
call stores("x.bpf(noncyc=nc, w=wk) cyc")
vector(14) bk
bk.fill 0.603198740763619, -0.57767984821294, 0.646394111824999, -0.882494727173564, 0.679959724965129, -0.661076156121551, 0.994770499598767, -0.90983406447072, 0.113472618745742, -0.0813613126003245, 0.931431750001408, -1.17300350883656, 0.785600173683234, -0.596197279304757
for !i = 1 to 14
  %d = @str(1903 + !i)
  call near("cycle " + %d, @elem(cyc, %d), bk(!i), 1e-12)
  call near("non-cyclical " + %d, @elem(nc, %d), @elem(x, %d) - bk(!i), 1e-12)
next
if @elem(cyc, "1903") <> na or @elem(nc, "1918") <> na then
  seterr "the first and last three years have a cycle"
endif
call near("weights", @rows(wk), 4, 0)
call near("first weight", wk(1, 1), 0.774074394803123, 1e-14)
call near("last weight", wk(4, 1), -0.0509519648766358, 1e-14)
call inhistory("cyc", "x.bpf(type=bk, low=2, high=8, lag=3, detrend=n, iorder=0, noncyc=nc, w=wk) cyc")

' The full-sample filter for a random walk uses every date; its weight
' matrix is n x n and it draws no gain.
call stores("x.bpf(type=cfasym, iorder=1, w=wa) ca")
call near("first date", @elem(ca, "1901"), -0.45703594824402, 1e-12)
call near("tenth date", @elem(ca, "1910"), 0.986082838541215, 1e-12)
call near("last date", @elem(ca, "1920"), 0.814156518145582, 1e-12)
call near("rows of the weights", @rows(wa), 20, 0)
call inhistory("ca", "x.bpf(type=cfasym, low=2, high=8, lag=3, detrend=n, iorder=1, nogain, w=wa) ca")
call stores("x.bpf(type=cfsym, detrend=t) cs")
call inhistory("cs", "detrend=t, iorder=0, nogain) cs")

' Baxter-King's low-pass filter keeps a constant, its high-pass filter
' removes it; a fixed filter with an MA noise records its order; IORDER=
' that is not a number reads as 0.
series k = 5
call stores("k.bpf(low=6, high=-1) lp")
call stores("k.bpf(low=-1, high=6) hp")
call near("low pass of a constant", @elem(lp, "1910"), 5, 1e-12)
call near("high pass of a constant", @elem(hp, "1910"), 0, 1e-12)
vector(2) theta
theta.fill 1, 0.5
call stores("x.bpf(type=cffix, ma=theta, iorder=abc) cm")
call inhistory("cm", "detrend=n, iorder=0, q=1) cm")

' A quarterly page of 200 observations records the defaults of the example;
' a monthly one of 60 caps the lag at n / 3.
wfcreate q 1950 1999
series x = @sin(@trend / 3) + 0.01 * @trend
call stores("x.bpf cyc")
call inhistory("cyc", "x.bpf(type=bk, low=6, high=32, lag=12, detrend=n, iorder=0) cyc")
wfcreate m 2000 2004
series y = @cos(@trend / 5)
call stores("y.bpf")
call inhistory("bpfilter01", "y.bpf(type=bk, low=18, high=96, lag=20, detrend=n, iorder=0) bpfilter01")
