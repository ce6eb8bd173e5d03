' The output of a fixed-effects, a random-effects and a cross-section SUR
' estimate, from the panel lines of the header to the statistics (the date
' line left out), written as CSV and compared with the committed tables.
include _panel_estimation_page

subroutine writeoutput(string %eq, string %file)
  freeze(po_full) {%eq}.output
  table(60, 5) po_part
  for !po_r = 4 to 60
    for !po_c = 1 to 5
      po_part(!po_r - 3, !po_c) = po_full(!po_r, !po_c)
    next
  next
  po_part.save(t=csv) {%file}
  delete po_full po_part
endsub

equation e1.ls(cx=f) y c x1 x2
call writeoutput("e1", "fixed.csv")
equation e2.ls(cx=r) y c x1 x2
call writeoutput("e2", "random.csv")
equation e3.ls(wgt=cxsur) y c x1 x2
call writeoutput("e3", "sur.csv")
