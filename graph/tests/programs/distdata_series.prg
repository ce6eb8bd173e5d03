' The distribution matrix of a series: a histogram against counts of the
' left-closed bins made by hand, an empirical CDF with its confidence
' interval (four columns), a bracketed normal kernel density whose middle
' column is the kernel sum at each grid point, an average shifted histogram
' whose heights add to n, and the describing table.
include _distribution_checks
wfcreate u 20
series x
x.fill 0.31, -1.2, 2.4, 0.8, 1.9, -0.4, 1.1, 3.2, 0.05, 1.7, 2.8, -0.9, 1.4, 0.6, 2.2, 1.0, -0.2, 1.8, 0.9, 1.3
freeze(t) x.distdata(dtype=hist, binw=1, anchor=0) mh
call celltext(t, 3, 1, "Distribution matrix: Histogram")
call celltext(t, 4, 1, "Original Series: X")
call celltext(t, 5, 1, "Matrix rows: 8")
' bins [-3,-2) .. [4,5): an empty bin at each end
vector(8) want
want.fill 0, 1, 3, 5, 7, 3, 1, 0
if @rows(mh) <> 8 or @columns(mh) <> 3 then
  call fail("histogram matrix is " + @str(@rows(mh)) + " x " + @str(@columns(mh)))
endif
for !i = 1 to 8
  if mh(!i, 1) <> !i - 4 or mh(!i, 2) <> !i - 3 or mh(!i, 3) <> want(!i) then
    call fail("histogram row " + @str(!i))
  endif
next
call cellnear(t, 14, 3, 1, 0)
' density scaling: the bins' areas add to 1
x.distdata(dtype=hist, binw=0.5, scale=dens) md
!area = 0
for !i = 1 to @rows(md)
  !area = !area + md(!i, 3) * (md(!i, 2) - md(!i, 1))
next
if @abs(!area - 1) > 1e-12 then
  call fail("density histogram area " + @str(!area))
endif
' empirical CDF with the interval: value, probability, lower, upper
freeze(tc) x.distdata(dtype=cdf) mc
if @columns(mc) <> 4 or @rows(mc) <> 20 then
  call fail("CDF matrix is " + @str(@rows(mc)) + " x " + @str(@columns(mc)))
endif
call celltext(tc, 11, 4, "Upper C.I.")
' rankit positions: (k - 0.5)/n at the sorted values
if mc(1, 1) <> -1.2 or @abs(mc(1, 2) - 0.025) > 1e-15 or @abs(mc(20, 2) - 0.975) > 1e-15 then
  call fail("CDF rows")
endif
if mc(1, 3) > mc(1, 2) or mc(1, 4) < mc(1, 2) then
  call fail("interval does not hold the probability")
endif
' the exact normal kernel density with bracketed bandwidths
x.distdata(dtype=kernel, k=n, x, b=0.5, b, ngrid=41) mk
if @columns(mk) <> 4 or @rows(mk) <> 41 then
  call fail("kernel matrix is " + @str(@rows(mk)) + " x " + @str(@columns(mk)))
endif
for !r = 1 to 41 step 8
  !g = mk(!r, 1)
  !sum = 0
  for !j = 1 to 20
    !sum = !sum + @dnorm((!g - x(!j)) / 0.5)
  next
  if @abs(mk(!r, 3) - !sum / (20 * 0.5)) > 1e-10 then
    call fail("kernel density at " + @str(!g))
  endif
next
' the average shifted histogram: midpoints and heights that add to n
x.distdata(dtype=ash, binw=1, nshifts=5) mash
!total = 0
for !i = 1 to @rows(mash)
  !total = !total + mash(!i, 2)
next
if @columns(mash) <> 2 or @abs(!total - 20) > 1e-9 then
  call fail("shifted histogram heights add to " + @str(!total))
endif
