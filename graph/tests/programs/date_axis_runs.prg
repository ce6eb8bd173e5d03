' Date axes of samples kept in runs. A monthly sample in many short runs
' is crowded: its periods are measured at a share of the observation
' spacing, min(10 / n + 1, 2) n / (g + min(range, n + 5 g) + n) for n
' observations in g runs, not at the months they span. An annual sample
' in many runs is labelled by observation count.
include _shown_text
wfcreate m 1990 2009
series t = @trend
series y = @trend + @sin(@trend)

subroutine nolabel(string %what)
  if @instr(%labels, "|" + %what + "|") > 0 then
    seterr "the picture has a label [" + %what + "]: " + %labels
  endif
endsub

' Two months in every six: 80 in 40 runs of the 240 months count
' (10 / 80 + 1) 80 / (40 + 240 + 80) = 1/4, a year 3 spacings instead
' of 12, and the labels go to every second year (every year without it).
smpl if @mod(t, 6) < 2
freeze(g) y.line
g.save(t=eps) crowded
call readlabels("crowded.eps")
for %year 90 92 94 96 98 00 02 04 06 08
  call haslabel(%year)
next
call nolabel("91")
call nolabel("07")

' Nine months in twelve: 180 in 20 runs count 0.43, a year 5.2
' spacings; two years are too few and the ladder goes on to five.
smpl if @mod(t, 12) < 9
freeze(h) y.line
h.save(t=eps) nine
call readlabels("nine.eps")
for %year 90 95 00 05
  call haslabel(%year)
next
call nolabel("92")

' Ten months in twelve are ten a run, not crowded: a year is 12 of the
' (slightly narrower) spacings and two years make room.
smpl if @mod(t, 12) < 10
freeze(k) y.line
k.save(t=eps) ten
call readlabels("ten.eps")
for %year 90 92 04 08
  call haslabel(%year)
next
call nolabel("95")

' An annual sample in more than five runs with fewer than ten years a run
' is irregular: it is labelled by observation count in its observations'
' own labels (all 18 of 1990-1992, 1995-1997, ... fit side by side), not
' by calendar years ("90", "95").
wfcreate(page=years) a 1990 2019
series x = @trend
series y = x + @sin(x)
smpl if @mod(x, 5) < 3
freeze(runs) y.line
runs.save(t=eps) runs
call readlabels("runs.eps")
for %year 1990 1991 1992 1995 2016 2017
  call haslabel(%year)
next
call nolabel("1993")
call nolabel("95")
