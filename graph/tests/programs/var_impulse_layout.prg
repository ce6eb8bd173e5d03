' A VAR's impulse-response graph lays its members out with room for what
' each draws around its plot: between the plots of two members, one above
' the other, at least two lines of its 10-point text (200 in the picture's
' 720ths of an inch: the upper member's tick labels and the lower one's
' title), and between two side by side at least one (the right member's
' axis labels). The plots are the clipping boxes of the saved EPS picture.
include _graph_checks
wfcreate q 1960 2000
rndseed 3
series a = nrnd
series b = nrnd
smpl @first+1 @last
a = 0.5 * a(-1) + nrnd
b = 0.3 * a(-1) + 0.2 * b(-1) + nrnd
smpl @all
var v1.ls 1 2 a b
freeze(gi) v1.impulse(5, g)
gi.save(t=eps) imp

text eps
eps.append(file) imp.eps
matrix(4, 4) plots
!n = 0
for !i = 1 to eps.@linecount
  %line = eps.@line(!i)
  if @right(%line, 9) = " rectclip" then
    !n = !n + 1
    !x = @val(@word(%line, 1))
    !y = @val(@word(%line, 2))
    plots(!n, 1) = !x
    plots(!n, 2) = !y + @val(@word(%line, 4))
    plots(!n, 3) = !x + @val(@word(%line, 3))
    plots(!n, 4) = !y
  endif
next
if !n <> 4 then
  call fail("the impulse graph of two variables has " + @str(!n) + " plots, not 4")
endif
' Members in rows of two: A to A, A to B above B to A, B to B.
for !left = 1 to 3 step 2
  !across = plots(!left + 1, 1) - plots(!left, 3)
  if !across < 100 then
    call fail("plots " + @str(!left) + " and " + @str(!left + 1) + " stand " + @str(!across) + " apart across, not 100")
  endif
next
for !top = 1 to 2
  !down = plots(!top + 2, 2) - plots(!top, 4)
  if !down < 200 then
    call fail("plots " + @str(!top) + " and " + @str(!top + 2) + " stand " + @str(!down) + " apart down, not 200")
  endif
next
