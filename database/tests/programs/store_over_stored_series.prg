' A STORE of many series over the copies a database holds under their
' names, in one command. On a dated page each merges into its stored copy:
' the stored values before the new span stay, and the merged series, longer
' than the copy, no longer fits where the copy was. On an undated page each
' is written over whole. What is read back is checked against the values
' each was made of.
include _db_checks
wfcreate(wf=dated) m 2000 2009:12
dbcreate overstored
' The stored copies: 2000m1-2004m12, i * 1000 + t (t counts months from 2000m1).
smpl 2000m1 2004m12
for !i = 1 to 300
  series s!i = !i * 1000 + @trend
next
smpl @all
store(d=overstored) s*
' The new series: 2003m1-2009m12, -(i * 1000) - t.
for !i = 1 to 300
  s!i = na
next
smpl 2003m1 2009m12
for !i = 1 to 300
  s!i = -!i * 1000 - @trend
next
smpl @all
store(d=overstored) s*
wfcreate(wf=back) m 2000 2009:12
fetch(d=overstored) s*
for !i = 1 to 300
  %s = "s" + @str(!i)
  call is(%s + " at 2000m1", @elem(s!i, "2000m1"), !i * 1000)
  call is(%s + " at 2002m12", @elem(s!i, "2002m12"), !i * 1000 + 35)
  call is(%s + " at 2003m1", @elem(s!i, "2003m1"), -!i * 1000 - 36)
  call is(%s + " at 2009m12", @elem(s!i, "2009m12"), -!i * 1000 - 119)
next
' Undated: the new series hold 20 observations, the stored copies 50; the
' copies' later values do not survive.
wfcreate(wf=undated) u 50
for !i = 1 to 100
  series u!i = !i + @trend
next
store(d=overstored) u*
for !i = 1 to 100
  u!i = na
next
smpl 1 20
for !i = 1 to 100
  u!i = -!i - @trend
next
smpl @all
store(d=overstored) u*
wfcreate(wf=uback) u 50
fetch(d=overstored) u*
for !i = 1 to 100
  %u = "u" + @str(!i)
  call is(%u + " at 1", @elem(u!i, 1), -!i)
  call is(%u + " at 20", @elem(u!i, 20), -!i - 19)
  call isna(%u + " at 21", @elem(u!i, 21))
  call isna(%u + " at 50", @elem(u!i, 50))
next
