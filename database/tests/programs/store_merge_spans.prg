' The merging STORE a program makes by default, over stored series of the
' page's frequency whose spans meet the new ones in each way an update
' does: the new span covers the stored one, is the same span, stops a month
' short at either end (an NA at the new series' first observation makes the
' seam), leaves a gap of NAs after the stored span, or ends inside a copy
' stored from a page that starts earlier. Stored values outside the new span
' stay, every stored value inside it is written over (an NA inside the new
' span too), and a stored alpha series is written over whole.
include _db_checks
' The stored copies, each 1000 * k + t (t counts months from 2000m1).
wfcreate(wf=early) m 1998m1 2001m12
dbcreate spans
series sg = 7000 + @trend - 24
store(d=spans) sg
wfcreate(wf=m) m 2000m1 2009m12
alpha sf = "stored text"
store(d=spans) sf
delete sf
series sa = na
series sb = na
series sk = na
series sd = na
series se = na
series sh = na
smpl 2002m1 2004m12
sa = 1000 + @trend
sb = 2000 + @trend
sk = 3000 + @trend
se = 5000 + @trend
smpl 2002m1 2003m12
sd = 4000 + @trend
smpl 2003m1 2004m12
sh = 8000 + @trend
smpl @all
store(d=spans) sa sb sk sd se sh
' The new series, -t over their spans.
sa = na
sb = na
sk = na
sd = na
se = na
sh = na
series sf = na
series sg = na
smpl 2001m1 2006m12
sa = -@trend
smpl 2003m6 2003m6
sa = na
smpl 2002m2 2004m12
sb = -@trend
smpl 2002m1 2004m11
sk = -@trend
smpl 2005m1 2006m12
sd = -@trend
smpl 2002m1 2004m12
se = -@trend
smpl 2000m1 2000m12
sf = -@trend
smpl 2000m1 2000m6
sg = -@trend
smpl @all
sh = -@trend
store(d=spans) sa sb sk sd se sf sg sh
wfcreate(wf=back) m 1998m1 2009m12
fetch(d=spans) sa sb sk sd se sf sg sh
' Covered on both sides: all new, the NA inside the new span included.
call isna("sa at 2000m12", @elem(sa, "2000m12"))
call is("sa at 2001m1", @elem(sa, "2001m1"), -12)
call is("sa at 2002m1", @elem(sa, "2002m1"), -24)
call isna("sa at 2003m6", @elem(sa, "2003m6"))
call is("sa at 2004m12", @elem(sa, "2004m12"), -59)
call is("sa at 2006m12", @elem(sa, "2006m12"), -83)
call isna("sa at 2007m1", @elem(sa, "2007m1"))
' The NA at the new series' first observation leaves the stored value there.
call is("sb at 2002m1", @elem(sb, "2002m1"), 2024)
call is("sb at 2002m2", @elem(sb, "2002m2"), -25)
call is("sb at 2004m12", @elem(sb, "2004m12"), -59)
' A month short at the end: the stored last value stays.
call is("sk at 2002m1", @elem(sk, "2002m1"), -24)
call is("sk at 2004m11", @elem(sk, "2004m11"), -58)
call is("sk at 2004m12", @elem(sk, "2004m12"), 3059)
call isna("sk at 2005m1", @elem(sk, "2005m1"))
' A gap after the stored span is NA.
call is("sd at 2002m1", @elem(sd, "2002m1"), 4024)
call is("sd at 2003m12", @elem(sd, "2003m12"), 4047)
call isna("sd at 2004m1", @elem(sd, "2004m1"))
call isna("sd at 2004m12", @elem(sd, "2004m12"))
call is("sd at 2005m1", @elem(sd, "2005m1"), -60)
' The same span: all new, the range no longer.
call isna("se at 2001m12", @elem(se, "2001m12"))
call is("se at 2002m1", @elem(se, "2002m1"), -24)
call is("se at 2004m12", @elem(se, "2004m12"), -59)
call isna("se at 2005m1", @elem(se, "2005m1"))
' The alpha series is written over by the numeric one.
call is("sf at 2000m1", @elem(sf, "2000m1"), 0)
call is("sf at 2000m12", @elem(sf, "2000m12"), -11)
call isna("sf at 2001m1", @elem(sf, "2001m1"))
' Stored from a page that starts two years earlier: its values before the
' new page and after the new span stay.
call is("sg at 1998m1", @elem(sg, "1998m1"), 6976)
call is("sg at 1999m12", @elem(sg, "1999m12"), 6999)
call is("sg at 2000m1", @elem(sg, "2000m1"), 0)
call is("sg at 2000m6", @elem(sg, "2000m6"), -5)
call is("sg at 2000m7", @elem(sg, "2000m7"), 7006)
call is("sg at 2001m12", @elem(sg, "2001m12"), 7023)
call isna("sg at 2002m1", @elem(sg, "2002m1"))
' Covered by the whole page: all new.
call isna("sh at 1999m12", @elem(sh, "1999m12"))
call is("sh at 2000m1", @elem(sh, "2000m1"), 0)
call is("sh at 2003m1", @elem(sh, "2003m1"), -36)
call is("sh at 2009m12", @elem(sh, "2009m12"), -119)
' A stored matrix under a series' name is written over by the series.
matrix(2, 2) sm = 5
store(d=spans) sm
delete sm
wfcreate(wf=again) m 2000m1 2000m12
series sm = 100 + @trend
store(d=spans) sm
wfcreate(wf=read) m 2000m1 2000m12
fetch(d=spans) sm
call is("sm at 2000m1", @elem(sm, "2000m1"), 100)
call is("sm at 2000m12", @elem(sm, "2000m12"), 111)
call is("sm has the series' twelve values", @obs(sm), 12)
' An undated page merges with nothing: a stored dated series under the name
' is written over whole, and a new name keeps its observation numbers.
wfcreate(wf=plain) u 5
series sa = 10 * @trend
series sv = na
smpl 3 5
sv = 20 + @trend
smpl @all
store(d=spans) sa sv
wfcreate(wf=plainback) u 8
fetch(d=spans) sa sv
call is("undated sa at 1", sa(1), 0)
call is("undated sa at 5", sa(5), 40)
call isna("undated sa at 6", sa(6))
call isna("undated sv at 2", sv(2))
call is("undated sv at 3", sv(3), 22)
call is("undated sv at 5", sv(5), 24)
call isna("undated sv at 6", sv(6))
