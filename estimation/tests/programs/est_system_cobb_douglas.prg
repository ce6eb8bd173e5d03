' A Cobb-Douglas pair sharing the capital elasticity: iterated nonlinear
' SUR against the reference script's iterated FGLS, and the pair by GMM
' with AR(1) errors.
include ../../../lang/tests/programs/_fn_checks
include _cobb_douglas_reference
include _klein_system_cells
system cd
cd.append y1 = c(1) * k1 ^ c(2) * l1 ^ c(3)
cd.append y2 = c(4) * k2 ^ c(2) * l2 ^ c(5)
c = 0.5
c(1) = 1
c(4) = 1
cd.sur(s, c=1e-12)
for !j = 1 to 5
  call within("SUR C(" + @str(!j) + ")", c(!j), ref_cd_b{!j}, 1e-8)
next
freeze(cdcov) cd.coefcov
for !j = 1 to 5
  call nearcell("SUR variance of C(" + @str(!j) + ")", @val(cdcov(!j + 1, !j + 1)), ref_cd_v{!j})
next
system cdar
cdar.append y1 = c(1) * k1 ^ c(2) * l1 ^ c(3) + [ar(1) = c(6)]
cdar.append y2 = c(4) * k2 ^ c(2) * l2 ^ c(5) + [ar(1) = c(7)]
cdar.append inst k1 l1 k2 l2 k1(-1) l1(-1) k2(-1) l2(-1)
cdar.gmm(w)
freeze(cdt) cdar.output
if @isna(c(6)) or @abs(c(6)) >= 1 or @abs(c(2) - 0.3) > 0.1 then
  call fail("GMM with AR(1) terms gives C(2) = " + @str(c(2)) + ", C(6) = " + @str(c(6)))
endif
