' The output of a first-difference GMM estimate with @DYN instruments, from
' the panel lines of its header to its statistics (the date line left out),
' written as CSV and compared with the committed table.
include _panel_dynamic_page

equation e1.gmm(cx=fd) y y(-1) x @ @dyn(y, -2, -3) x
freeze(full) e1.output
table(40, 5) part
!to = 0
for !r = 4 to 40
  !to = !to + 1
  for !c = 1 to 5
    part(!to, !c) = full(!r, !c)
  next
next
part.save(t=csv) output.csv
