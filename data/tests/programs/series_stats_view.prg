' The statistics table of one series (STATS): the table a group of that
' series alone shows, over the current sample with the series' NAs left
' out, frozen and read back. Reference values from R 4.2 (mean, median,
' sd, sum; skewness and kurtosis as the third and fourth moments over the
' n-divisor variance, Jarque-Bera n/6 (S^2 + (K-3)^2/4) with pchisq(.., 2)).
' HTML, kept for old programs, does nothing. The likely mistake: a sample
' with no observation of the series left.
include _view_checks
wfcreate u 10
series x
x.fill 3, 1, 4, 1, 5, 9, 2, 6, na, na
freeze(tx) x.stats
call celltext(tx, 3, 2, "X")
call celltext(tx, 5, 1, "Mean")
call celltext(tx, 19, 1, "Observations")
%want = "3.875 3.5 9 1 2.748376144 0.6682892518 2.465050383 0 0.690871063 0.7079119684 0 31 52.875 0 8"
for !k = 1 to 15
  %w = @word(%want, !k)
  if !k <> 8 and !k <> 11 and !k <> 14 then
    call cellnear(tx, 4 + !k, 2, {%w}, 5e-6 * (1 + @abs({%w})))
  endif
next
' the table follows the sample: the first four values alone (3 1 4 1)
smpl 1 4
freeze(t4) x.stats
call cellnear(t4, 5, 2, 2.25, 5e-7)
call cellnear(t4, 16, 2, 9, 0)
call cellnear(t4, 19, 2, 4, 0)
smpl @all
' HTML leaves the series as it was
x.html
call same("x(1) after HTML", x(1), 3)
' no observation in the sample
smpl 9 10
call fails("freeze(tn) x.stats", "Insufficient")
