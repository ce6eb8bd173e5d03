' The Hodrick-Prescott procedure: trend and cycle against a trend solved
' exactly (make_hp_reference.py), lambda from the command, from POWER= and
' by frequency, the last NA-free stretch, storing into an existing series
' over the current sample, and the history line.
include _filter_checks
wfcreate a 2001 2008
series x = na
x.fill(o=2002) 3, 1, 4, 1, 5, 9
call stores("x.hpf(2) trd @ cyc")
vector(6) want
want.fill 2.07554315327885, 2.05401634442894, 2.49471795893961, 3.33286824795695, 5.25632848315727, 7.78652581223839
for !i = 1 to 6
  call near("trend " + @str(!i), @elem(trd, @str(2001 + !i)), want(!i), 1e-12)
  call near("cycle " + @str(!i), @elem(cyc, @str(2001 + !i)), @elem(x, @str(2001 + !i)) - want(!i), 1e-12)
next
if @elem(trd, "2001") <> na or @elem(cyc, "2008") <> na then
  seterr "the observations outside the values are not NA"
endif
call inhistory("trd", "x.hpf(2) trd")
call inhistory("cyc", "x.hpf(2) trd")

' A gap keeps only the last stretch: the same six values after it.
series g = na
g.fill(o=2001) 8, na, 3, 1, 4, 1, 5, 9
call stores("g.hpf(lambda=2) gt")
call near("trend after the gap", @elem(gt, "2003"), want(1), 1e-12)
if @elem(gt, "2001") <> na then
  seterr "the trend before the gap has a value"
endif

' On an annual page lambda is 100 by default; a line is its own trend and
' lambda 0 gives the series itself.
series line = 2 + 0.5 * @trend
call stores("line.hpf lt")
call inhistory("lt", "line.hpf(100) lt")
call near("trend of a line", @elem(lt, "2005"), @elem(line, "2005"), 1e-9)
call stores("x.hpf(0) same @ zero")
call near("lambda 0", @elem(same, "2004"), 4, 1e-12)
call near("cycle of lambda 0", @elem(zero, "2004"), 0, 1e-12)

' Into an existing series only the current sample's observations change;
' the trend is that of the sample's four values.
series keep = -1
smpl 2004 2007
call stores("x.hpf(2) keep")
smpl @all
call near("kept before the sample", @elem(keep, "2003"), -1, 0)
call near("trend in the sample", @elem(keep, "2004"), 2.26666666666667, 1e-12)
call near("trend at the sample's end", @elem(keep, "2007"), 7.93333333333333, 1e-12)
call near("kept after the sample", @elem(keep, "2008"), -1, 0)

' Monthly data with the frequency rule: power 4 gives 1600 x 3^4.
wfcreate m 2000 2001
series y = @trend ^ 2
call stores("y.hpf(power=4) yt")
call inhistory("yt", "y.hpf(129600) yt")
call stores("y.hpf yt2")
call inhistory("yt2", "y.hpf(14400) yt2")
