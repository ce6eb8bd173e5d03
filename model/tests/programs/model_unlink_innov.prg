' A linked equation's innovation has the equation's standard error. UNLINK
' writes the equation out with an @INNOV line of that standard error, so
' that a stochastic solve gives the same before and after; an @INNOV line
' already in the text stays the only one.
include _model_checks

wfcreate(wf=unlinkinnov) u 40
rndseed 5
series x = nrnd
series y = 1 + 0.5 * x + 2 * nrnd
smpl 1 30
equation eq1.ls y c x
smpl @all

model m1
m1.merge eq1
m1.stochastic(r=500)
m1.solveopt(s=s)
smpl 31 40
rndseed 9
m1.solve
series before_s = y_0s
m1.unlink @all
freeze(t1) m1.spec
call same("the lines written out", t1.@linecount, 2)
%l = t1.@line(2)
call sametext("the innovation line's start", @left(%l, 10), "@INNOV Y  ")
call near("the standard error written", @val(@mid(%l, 11)), eq1.@se, 1e-12 * eq1.@se)
rndseed 9
m1.solve
smpl 31 40
series gap = @abs(y_0s - before_s)
call near("the largest s.d. difference", @max(gap), 0, 1e-12)
smpl @all

' A stated deviation is kept and not written twice.
model m2
m2.merge eq1
m2.innov y 0.25
m2.unlink y
freeze(t2) m2.spec
call same("the lines of m2", t2.@linecount, 2)
%l = t2.@line(2)
call sametext("m2's innovation line", %l, "@INNOV Y  0.25")

' NA in place of the link's standard error stays NA when written out.
model m3
m3.merge eq1
m3.innov y na
m3.unlink @all
freeze(t3) m3.spec
call same("the lines of m3", t3.@linecount, 2)
%l = t3.@line(2)
call sametext("m3's innovation line", %l, "@INNOV Y  NA")
