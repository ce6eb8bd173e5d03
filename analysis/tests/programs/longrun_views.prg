' LRVAR of a series and LRCOV of a group against longrun_reference.py: the
' symmetric and one-sided windows with the default centring, Bartlett
' kernel and fixed Newey-West bandwidth, the Parzen kernel with a user
' bandwidth, the titles and the stored matrices.
include _independence_checks
wfcreate u 100
series lr_t = @trend
series x = @sin(1.3 * lr_t * lr_t + 0.5) + 0.5 * @sin(0.4 * lr_t)
series y = @cos(0.7 * lr_t * lr_t + 1.1) + 0.3 * x
group g x y

subroutine near(string %what, scalar lr_got, scalar lr_want)
  if @isna(lr_got) or @abs(lr_got - lr_want) > 1e-10 then
    call fail(%what + " is " + @str(lr_got, "g17") + ", not " + @str(lr_want, "g17"))
  endif
endsub

freeze(tv) x.lrvar(out=v)
call near("LRVAR of x", v(1, 1), 1.07448255476086)
call cellnear(tv, 2, 2, 1.07448255476086, 1e-5)
' the stored matrix carries the view's title
%title = v.@remarks
if @len(%title) <> @len("Centered Long-run Variance") or %title <> "Centered Long-run Variance" then
  call fail("the series title is [" + %title + "]")
endif

g.lrcov(out=s)
call near("LRCOV (2, 1)", s(2, 1), 0.274702212496496)
call near("LRCOV (1, 2)", s(1, 2), 0.274702212496496)
call near("LRCOV (2, 2)", s(2, 2), 0.465445836181719)
' a symmetric matrix keeps its two triangles equal
s(1, 2) = 9
if s(2, 1) <> 9 then
  call fail("the symmetric window's matrix is not symmetric")
endif

freeze(tl) g.lrcov(window=Lower, out=l)
call near("lower (1, 2)", l(1, 2), 0.211771201587502)
call near("lower (2, 1)", l(2, 1), 0.253671464940095)
!l21 = l(2, 1)
l(1, 2) = 9
if l(2, 1) <> !l21 then
  call fail("a one-sided window stores a symmetric matrix")
endif
g.lrcov(window=slower, out=sl)
call near("strict lower (2, 2)", sl(2, 2), -0.0222356493017669)
g.lrcov(window=upper, out=u)
call near("upper is the transposed lower", u(1, 2), !l21)
%title = u.@remarks
if @len(%title) <> @len("Centered One-Sided Long-run Covariance (Leads)") or %title <> "Centered One-Sided Long-run Covariance (Leads)" then
  call fail("the upper title is [" + %title + "]")
endif
%title = sl.@remarks
if @len(%title) <> @len("Centered Strict One-Sided Long-run Covariance (Lags)") or %title <> "Centered Strict One-Sided Long-run Covariance (Lags)" then
  call fail("the strict lower title is [" + %title + "]")
endif
' a window word that names none keeps the symmetric one
g.lrcov(window=sideways, out=s2)
call near("unknown window", s2(2, 1), 0.274702212496496)
' the d.f. adjustment divides by T - 1 for the mean
x.lrvar(df, nodf, out=vdf)
call near("d.f. adjusted", vdf(1, 1), 1.07448255476086 * 100 / 99)
' The Parzen kernel with a user bandwidth of 3.5.
g.lrcov(kern=parz, bw=3.5, out=pz)
call near("Parzen (1, 1)", pz(1, 1), 0.879898807160674)
call near("Parzen (2, 1)", pz(2, 1), 0.264190385648215)
call near("Parzen (2, 2)", pz(2, 2), 0.518867595100117)
' Andrews' bandwidth with the Parzen kernel runs to a symmetric result
g.lrcov(kern=parz, bw=andrews, out=pa)
if @isna(pa(1, 1)) or pa(1, 2) <> pa(2, 1) or pa(1, 1) <= 0 then
  call fail("the Andrews Parzen long-run covariance is not a covariance")
endif
' A missing observation leaves the sample: 99 observations, bandwidth 4.
series xm = x
xm(50) = na
xm.lrvar(out=vm)
call near("LRVAR without observation 50", vm(1, 1), 1.01220641721901)
