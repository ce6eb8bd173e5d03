' ARROOTS: the eigenvalues of the companion matrix against numpy's
' (make_var_statsmodels.py), for lags 1 2 and for the lag list 1 2 4 4 (a
' companion of order 12 with a zero block for lag 3); the table's verdict
' for a stable and an explosive VAR; the graph form; a VAR without lags and an existing name.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata

var v1.ls 1 2 dlgdp dlcons dlinv
v1.arroots(save=r2)
call within("rows of r2", @rows(r2), 6, 0)
for !i = 1 to 6
  call within("modulus " + @str(!i), @sqrt(r2(!i, 1) ^ 2 + r2(!i, 2) ^ 2), root2_mod{!i}, 1e-9)
  call within("real part " + @str(!i), r2(!i, 1), root2_re{!i}, 1e-9)
  call within("imaginary part " + @str(!i), @abs(r2(!i, 2)), root2_absim{!i}, 1e-9)
next
freeze(t1) v1.arroots
call celltext(t1, 1, 1, "Roots of Characteristic Polynomial")
call celltext(t1, 4, 1, "Lag specification: 1 2")
call cellnear(t1, 9, 2, root2_mod1, 1e-6)
call celltext(t1, 16, 1, "No root lies outside the unit circle.")
call celltext(t1, 17, 1, "VAR satisfies the stability condition.")
' A complex pair shows both signs.
%a = t1(10, 1)
%b = t1(11, 1)
if @instr(%a, "+") + @instr(%b, "+") = 0 or @instr(%a, "i") = 0 then
  call fail("the pair shows [" + %a + "] and [" + %b + "]")
endif
' The graph form draws the same roots in the unit circle; G asks for it too.
freeze(g1) v1.arroots(graph)
freeze(g2) v1.arroots(g)
if g1.@type <> "GRAPH" or g2.@type <> "GRAPH" then
  call fail("the roots graphs are a " + g1.@type + " and a " + g2.@type)
endif

var v4.ls 1 2 4 4 dlgdp dlcons dlinv
v4.arroots(save=r4)
call within("rows of r4", @rows(r4), root4_count, 0)
for !i = 1 to root4_count
  call within("lag gap: modulus " + @str(!i), @sqrt(r4(!i, 1) ^ 2 + r4(!i, 2) ^ 2), root4_mod{!i}, 1e-9)
  call within("lag gap: real part " + @str(!i), r4(!i, 1), root4_re{!i}, 1e-9)
next

' An explosive series gives a root outside the unit circle.
series e = 0
smpl 1959q3 @last
e = 1.02 * e(-1) + dlgdp
smpl @all
var ve.ls 1 1 e
freeze(te) ve.arroots
call celltext(te, 11, 1, "Warning: At least one root outside the unit circle.")
call celltext(te, 12, 1, "VAR does not satisfy the stability condition.")

var v0.ls 0 0 dlgdp dlcons
call fails("v0.arroots", "requires at least one lag")
call fails("v1.arroots(save=dlgdp)", "already exists")
