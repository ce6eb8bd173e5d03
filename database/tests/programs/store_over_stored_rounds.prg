' The same series stored over their stored copies round after round in
' one session, each round's merged copy longer than the last (its span
' grows by a year), with new names stored beside them: the bank reuses
' what each round frees. What is read back is each series' last round,
' before and after the bank is packed.
include _db_checks
wfcreate(wf=rounds) m 2000 2019:12
dbcreate overrounds
for !r = 1 to 8
  smpl 2000m1 2000m12 + 12 * !r
  for !i = 1 to 60
    series s!i = !r * 100000 + !i * 100 + @trend
  next
  for !i = 1 to 5
    series n{!r}x{!i} = !r * 10 + !i
  next
  smpl @all
  store(d=overrounds) s* n{!r}x*
next
for !pass = 1 to 2
  wfcreate(wf=back) m 2000 2019:12
  fetch(d=overrounds) s* n*
  for !i = 1 to 60
    %s = "s" + @str(!i)
    call is(%s + " at 2000m1", @elem(s!i, "2000m1"), 800000 + !i * 100)
    call is(%s + " at 2008m12", @elem(s!i, "2008m12"), 800000 + !i * 100 + 107)
    call isna(%s + " at 2009m1", @elem(s!i, "2009m1"))
  next
  for !r = 1 to 8
    for !i = 1 to 5
      call is("n" + @str(!r) + "x" + @str(!i), @elem(n{!r}x{!i}, "2000m1"), !r * 10 + !i)
    next
  next
  dbpack overrounds
next
