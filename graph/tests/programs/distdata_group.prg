' The fit matrices of a group: pairs and all combinations of five series
' (two and ten matrices), numbering that continues after an earlier run,
' the empirical quantile pairs of equal-sized series (their order
' statistics), a lagged member read at its lag, and a group of one series
' refused.
include _distribution_checks
wfcreate u 12
for !i = 1 to 5
  series s{!i} = @trend * !i + @sin(@trend * !i)
next
group g s1 s2 s3 s4 s5
freeze(sp) g.distdata(dtype=nnfit, mult=pairs)
if @isobject("matrix01") = 0 or @isobject("matrix02") = 0 or @isobject("matrix03") then
  call fail("pairs of five series did not make exactly two matrices")
endif
if sp.@count <> 3 then
  call fail("the pairs spool has " + @str(sp.@count) + " members")
endif
' all combinations: ten more, numbered on from 03
freeze(sa) g.distdata(dtype=empqq, mult=all)
if @isobject("matrix12") = 0 or @isobject("matrix13") then
  call fail("all combinations did not make matrices 03 to 12")
endif
' equal sizes: the quantile pairs are the sorted values of both series
stom(s1, a)
stom(s2, b)
a = @sort(a)
b = @sort(b)
for !r = 1 to 12
  if @abs(matrix03(!r, 1) - a(!r)) > 1e-12 or @abs(matrix03(!r, 2) - b(!r)) > 1e-12 then
    call fail("quantile pair " + @str(!r))
  endif
next
group one s1
call fails("one.distdata(dtype=nnfit)", "More than one series required for procedure")
' a base name of the user's
g.distdata(dtype=kerndist) kd
if @isobject("kd01") = 0 or @isobject("kd05") = 0 or @isobject("kd06") then
  call fail("kernel densities of five series did not make kd01 to kd05")
endif
' a lagged member is read at its lag: the quantiles of s1(-1) are the first
' eleven values of s1 (which rises, so A holds them in order), one row
' fewer than the page
group gl s1 s1(-1)
gl.distdata(dtype=empqq) lq
if @rows(lq01) <> 11 then
  call fail("the lagged pair has " + @str(@rows(lq01)) + " rows")
endif
for !r = 1 to 11
  if @abs(lq01(!r, 2) - a(!r)) > 1e-12 then
    call fail("lagged quantile " + @str(!r))
  endif
next
