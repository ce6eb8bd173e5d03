' SCAT and the graphs the type table gives as symbols only draw a symbol
' at each observation and no joining line: the scatter, a group's SCAT and
' SCATMAT panes, the fitted-line scatter's points and QQPLOT's points. A
' line graph of the same series joins its points. On a panel page the
' combined scatter draws every cross-section as symbols, and the mean and
' median bar graphs draw bars.
include _graph_checks
include _drawn_marks
wfcreate u 5
series x = @obsnum
series y = @mod(3*x, 5)
series z = @mod(2*x, 5)
group gg x y z
scat(n=g1) x y
g1.save(t=eps) scat
call readmarks("scat.eps")
call drawsmarks("scat", 5, 0)
freeze(g2) gg.scat
g2.save(t=eps) gscat
call readmarks("gscat.eps")
' Y and Z each against X; Z's symbol adds strokes of its own to its circle.
if !marks_symbols <> 10 then
  call fail("the group scatter draws " + @str(!marks_symbols) + " symbols")
endif
freeze(g3) gg.scatmat
g3.save(t=eps) scatmat
call readmarks("scatmat.eps")
' nine panes of five points each
call drawsmarks("scatmat", 45, 0)
line(n=g4) y
g4.save(t=eps) line
call readmarks("line.eps")
call drawsmarks("line", 0, 4)
xyline(n=g5) x y
g5.save(t=eps) xyline
call readmarks("xyline.eps")
call drawsmarks("xyline", 0, 4)
qqplot(n=g6) y
g6.save(t=eps) qq
call readmarks("qq.eps")
if !marks_symbols <> 5 then
  call fail("QQPLOT draws " + @str(!marks_symbols) + " symbols")
endif

pagecreate(page=panel) a 1990 1994 4
series x = @mod(7 * (@obsnum - 1) + 3, 11)
series y = x + @mod(@obsnum, 3)
scat(n=s1, panel=c) x y
s1.save(t=eps) pscat
call readmarks("pscat.eps")
if !marks_symbols < 5 then
  call fail("the first cross-section draws " + @str(!marks_symbols) + " circles")
endif
for %kind mean med25
  bar(n=b_{%kind}, panel={%kind}) x
  b_{%kind}.save(t=eps) bar_{%kind}
  call readmarks("bar_" + %kind + ".eps")
  call drawsmarks("bar " + %kind, 0, 0)
next
