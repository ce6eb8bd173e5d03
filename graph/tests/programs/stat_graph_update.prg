' A distribution, quantile or fitted scatter graph made by a graph command
' keeps its statistical layers when it is updated from its data: the
' histogram still draws its bars, the fitted line and QQ points stay.
include _graph_checks
include _drawn_marks
wfcreate u 20
series x = @obsnum
series y = @mod(7*x, 11)
distplot(n=gd) y @ hist
gd.save(t=eps) before
call readmarks("before.eps")
!bars = !marks_fills
if !bars < 5 then
  call fail("the histogram draws " + @str(!bars) + " bars")
endif
gd.update
gd.save(t=eps) after
call readmarks("after.eps")
if !marks_fills <> !bars then
  call fail("the updated histogram draws " + @str(!marks_fills) + " bars, not " + @str(!bars))
endif
qqplot(n=gq) y
gq.update
gq.save(t=eps) qq
call readmarks("qq.eps")
if !marks_symbols <> 20 then
  call fail("the updated QQ plot draws " + @str(!marks_symbols) + " points")
endif
scat(n=gs) x y @ linefit
gs.update
gs.save(t=eps) fit
call readmarks("fit.eps")
if !marks_symbols <> 20 or !marks_joins < 1 then
  call fail("the updated fitted scatter draws " + @str(!marks_symbols) + " points and " + @str(!marks_joins) + " line segments")
endif
