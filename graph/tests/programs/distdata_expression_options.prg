' A histogram's bin width or anchor, a kernel's bandwidth or a fit's span
' given as an expression is evaluated once for each command: the value the
' reader accepts is the one the bins or the curve are made with. A random
' draw stands for any expression whose value changes from one evaluation
' to the next: under a fixed seed each command takes exactly one draw, so
' the k-th command sees the k-th draw of the sequence drawn here
' beforehand. A bin width that is not positive is passed over, and the
' default rule's bins are made.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 200
rndseed 1
series x = nrnd
series y = x + nrnd
group g2 x y
!n = 10
vector(!n) draws
rndseed 2
for !i = 1 to !n
  draws(!i) = @rnd * 1.2 - 0.2
next
rndseed 2
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "bin width " + @str(!i) + " (" + @str(v, "g17") + ")"
  x.distdata(dtype=hist, binw=@rnd*1.2-0.2, anchor=0) dh
  if v > 0 then
    x.distdata(dtype=hist, binw=v, anchor=0) dr
  else
    x.distdata(dtype=hist, anchor=0) dr
  endif
  call within(%what + ", bins", @rows(dh), @rows(dr), 0)
  call within(%what + ", counts", @max(@abs(dh - dr)), 0, 0)
  delete dh dr
next
rndseed 3
for !i = 1 to !n
  draws(!i) = @rnd
next
rndseed 3
for !i = 1 to !n
  scalar v = draws(!i)
  x.distdata(dtype=hist, binw=0.25, anchor=@rnd) dh
  x.distdata(dtype=hist, binw=0.25, anchor=v) dr
  %what = "anchor " + @str(!i) + " (" + @str(v, "g17") + ")"
  call within(%what + ", bins", @rows(dh), @rows(dr), 0)
  call within(%what + ", counts", @max(@abs(dh - dr)), 0, 0)
  delete dh dr
next

' A kernel density's bandwidth and a nearest neighbour fit's span: the
' curve is the one of the plain value.
rndseed 5
for !i = 1 to !n
  draws(!i) = @rnd
next
rndseed 5
for !i = 1 to !n step 2
  scalar bw = draws(!i) * 0.5 + 0.1
  scalar sp = draws(!i + 1) * 0.5 + 0.3
  %what = "draws " + @str(!i) + " and " + @str(!i + 1)
  x.distdata(dtype=kernel, b=@rnd*0.5+0.1) dk
  g2.distdata(dtype=nnfit, b=@rnd*0.5+0.3) dn
  x.distdata(dtype=kernel, b=bw) rk
  g2.distdata(dtype=nnfit, b=sp) rn
  call within(%what + ", kernel density", @max(@abs(dk - rk)), 0, 0)
  call within(%what + ", nearest neighbour fit", @max(@abs(dn01 - rn01)), 0, 0)
  delete dk dn01 rk rn01
next

' The bin width of a histogram, the grid of a kernel density and the
' evaluation points of a nearest neighbour fit drawn: each graph takes one
' draw, so the draw after it is the sequence's second.
rndseed 4
draws(1) = @rnd
draws(2) = @rnd
table(3, 1) graphs
graphs(1, 1) = "x.distplot hist(binw=@rnd+0.25)"
graphs(2, 1) = "x.distplot kernel(@floor(@rnd*50)+50)"
graphs(3, 1) = "g2.scat nnfit(b=0.5, @floor(@rnd*30)+20)"
for !c = 1 to 3
  %graph = graphs(!c, 1)
  rndseed 4
  freeze(gr) {%graph}
  delete gr
  call within("draws of " + %graph, @rnd, draws(2), 0)
next
' So does each of these DISTDATA: a kernel's end points, an average shifted
' histogram's shifts, a grid, a fit's degree and robustness iterations and
' a distribution's parameter.
table(7, 1) data
data(1, 1) = "x.distdata(dtype=kernel, ends=@rnd+1) dd1"
data(2, 1) = "x.distdata(dtype=ash, binw=0.5, nshifts=@floor(@rnd*10)+5) dd2"
data(3, 1) = "x.distdata(dtype=kernel, ngrid=@floor(@rnd*50)+50) dd3"
data(4, 1) = "g2.distdata(dtype=nnfit, b=0.5, d=@floor(@rnd*2)+1) dd4"
data(5, 1) = "g2.distdata(dtype=nnfit, b=0.5, m=@floor(@rnd*3)+1) dd5"
data(6, 1) = "g2.distdata(dtype=kernfit, b=0.5, d=@floor(@rnd*2)) dd6"
data(7, 1) = "x.distdata(dtype=theory, dist=normal, p1=@rnd) dd7"
for !c = 1 to 7
  %command = data(!c, 1)
  rndseed 4
  {%command}
  call within("draws of " + %command, @rnd, draws(2), 0)
next
