' A pattern's fetch places series under names that a group, a formula and a
' series' formula of the page wait for, the names their series had before
' they were deleted: each follows the fetched series, as it does when the
' names are fetched one by one.
include ../../../lang/tests/programs/_fn_checks
dbcreate waits
wfcreate(wf=src) a 2001 2010
for !i = 1 to 3
  series s!i = 100 * !i + @trend
next
store(d=waits) s*
subroutine check(string %at)
  if g.@count <> 3 then
    seterr %at + ": the group holds " + @str(g.@count) + " series"
  endif
  series rowsum = @rsum(g)
  for !t = 1 to 10
    ' The stored values are 100 * i + (year - 2001).
    !row = 600 + 3 * (!t - 1)
    if g(2)(!t) <> 200 + !t - 1 or rowsum(!t) <> !row then
      seterr %at + ": the group's row " + @str(!t) + " sums to " + @str(rowsum(!t))
    endif
    if f(!t) <> 500 + 2 * (!t - 1) then
      seterr %at + ": the formula gives " + @str(f(!t)) + " in row " + @str(!t)
    endif
  next
  ' The formula and the group follow a change of a fetched series.
  s2 = 1
  if f(4) <> 1 + 303 or g(2)(4) <> 1 then
    seterr %at + ": after a change of s2 the formula gives " + @str(f(4)) + " and the group " + @str(g(2)(4))
  endif
endsub
subroutine waiting
  for !i = 1 to 3
    series s!i = 0
  next
  group g s1 s2 s3
  frml f = s2 + s3
  delete s1 s2 s3
endsub
wfcreate(wf=w) a 2001 2010
call waiting
fetch(d=waits) s*
call check("the pattern")
delete g f rowsum s*
call waiting
fetch(d=waits) s1 s2 s3
call check("the names")
