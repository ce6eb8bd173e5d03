' A pattern's fetch places the series it reads into pages whose years
' change between two fetches, into a page made after another was closed,
' and under names a formula waits for: each series holds what the bank
' holds for the page's years (NA for years the bank has none of), as a
' fetch of the names gives it, and the formula follows the fetched values.
include ../../../lang/tests/programs/_fn_checks
dbcreate moves
wfcreate(wf=src) a 2001 2010
for !i = 1 to 4
  series s!i = 100 * !i + @trend
next
store(d=moves) s*
subroutine expect(string %at, scalar !first)
  ' The page's series against the stored 100 * i + (year - 2001), from the
  ' page's first year !first on.
  for !i = 1 to 4
    for !t = 1 to @obssmpl
      !year = !first + !t - 1
      !want = na
      if !year <= 2010 then
        !want = 100 * !i + !year - 2001
      endif
      if s{!i}(!t) <> !want and not (@isna(s{!i}(!t)) and @isna(!want)) then
        %m = %at + ": s" + @str(!i) + " in " + @str(!year) + " is " + @str(s{!i}(!t))
        seterr %m
      endif
    next
  next
endsub
wfcreate(wf=w) a 2001 2010
' A formula of a series deleted waits for a series of its name.
series s4 = 0
frml twice = s4 * 2
delete s4
fetch(d=moves) s*
call expect("the stored years", 2001)
if twice(3) <> 2 * 402 then
  seterr "the formula gives " + @str(twice(3))
endif
delete s*
range 2003 2012
fetch(d=moves) s*
call expect("two years later", 2003)
delete s*
range 2001 2010
fetch(d=moves) s*
call expect("the stored years again", 2001)
delete s*
range 2001 2012
fetch(d=moves) s*
call expect("two years more", 2001)
wfclose w
wfcreate(wf=w) a 2002 2011
fetch(d=moves) s*
call expect("a page made after one was closed", 2002)
' The names one by one give the same.
for !i = 1 to 4
  rename s{!i} listed{!i}
next
fetch(d=moves) s1 s2 s3 s4
for !i = 1 to 4
  series gap = @abs(listed{!i} - s{!i})
  if @obs(listed{!i}) <> @obs(s{!i}) or @max(gap) <> 0 then
    seterr "s" + @str(!i) + " by its name differs"
  endif
next
