' A line graph on a dated page labels its observation axis with dates, on
' short ranges as on long ones: five years, two years, four quarters, six
' months.
include _graph_checks
include _shown_text
wfcreate(page=y5) a 1990 1994
series x = @mod(3*@obsnum, 5) + 3
line(n=g1) x
g1.save(t=eps) y5
call readlabels("y5.eps")
for %label 1990 1991 1992 1993 1994
  call haslabel(%label)
next
pagecreate(page=y2) a 1990 1991
series x = @obsnum
line(n=g2) x
g2.save(t=eps) y2
call readlabels("y2.eps")
call haslabel("1990")
call haslabel("1991")
pagecreate(page=q4) q 1990q1 1990q4
series x = @obsnum
line(n=g3) x
g3.save(t=eps) q4
call readlabels("q4.eps")
for %label 1990q1 1990q2 1990q3 1990q4
  call haslabel(%label)
next
pagecreate(page=m6) m 1990m1 1990m6
series x = @obsnum
line(n=g4) x
g4.save(t=eps) m6
call readlabels("m6.eps")
call haslabel("M1")
call haslabel("M6")
call haslabel("1990")
