' Restricted cointegration (EC with RESTRICT and the COINT text): the
' switching estimates against the closed forms of a common restriction on
' every vector (../data/vec_restricted_macrodata.csv, written by
' make_vec_restricted_reference.py): beta = H phi by its reduced eigenproblem
' and alpha = A psi by the partial system, each with its LR statistic and
' degrees of freedom; the output's restriction lines; the parser's errors.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata

series lgdp = log(gdp)
series lcons = log(cons)
series linv = log(inv)

' Rank 1, B(1,1) + B(1,2) = 0 with B(1,1) = 1 to normalise.
var vh
vh.append(coint) B(1,1)=1, B(1,1)+B(1,2)=0
vh.ec(c, 1, restrict, cvg=1e-10) 1 1 lgdp lcons linv
call within("h: b(1,1)", vh.b(1, 1), 1, 1e-12)
call within("h: b(1,2)", vh.b(1, 2), -1, 1e-12)
call within("h: b(1,3)", vh.b(1, 3), 0.06197639396092246, 1e-6)
freeze(th) vh.output
call celltext(th, 7, 1, "Cointegration Restrictions:")
call celltext(th, 8, 1, "B(1,1)=1, B(1,1)+B(1,2)=0")
call celltext(th, 10, 1, "Restrictions identify all cointegrating vectors")
call celltext(th, 11, 1, "LR test for binding restrictions (rank = 1):")
call celltext(th, 12, 1, "Chi-square(1)")
call cellnear(th, 12, 2, 4.995000593045767, 1e-5)
call cellnear(th, 13, 2, @chisq(4.995000593045767, 1), 1e-6)
' Identified: the free element has its standard error, the fixed ones none.
call celltext(th, 18, 2, "")
if @len(@left(th(22, 2), 1)) <> @len("(") or @left(th(22, 2), 1) <> "(" then
  call fail("no standard error under the free element: [" + th(22, 2) + "]")
endif
%iter = th(9, 1)
if @len(@left(%iter, 27)) <> @len("Convergence achieved after ") or @left(%iter, 27) <> "Convergence achieved after " then
  call fail("the iteration line reads [" + %iter + "]")
endif

' Rank 2, both vectors identified, each with its elements summing to zero:
' beta is fixed entirely.
var vh2
vh2.append(coint) B(1,1)=1, B(1,2)=0, B(1,1)+B(1,2)+B(1,3)=0
vh2.append(coint) B(2,1)=0, B(2,2)=1, B(2,1)+B(2,2)+B(2,3)=0
vh2.ec(c, 2, restrict, cvg=1e-10) 1 1 lgdp lcons linv
call within("h2: b(2,3)", vh2.b(2, 3), -1, 1e-12)
freeze(th2) vh2.output
call celltext(th2, 13, 1, "Chi-square(2)")
call cellnear(th2, 13, 2, 6.384556883637004, 1e-5)

' Rank 1, lcons weakly exogenous: A(2,1) = 0 leaves beta's scale free, so
' the vector is not identified; its direction is the closed form's.
var va
va.append(coint) A(2,1)=0
va.ec(c, 1, restrict, cvg=1e-12) 1 1 lgdp lcons linv
call within("a: a(2,1)", va.a(2, 1), 0, 1e-12)
call within("a: b(1,2)/b(1,1)", va.b(1, 2) / va.b(1, 1), -6.6119260155758255, 1e-5)
call within("a: b(1,3)/b(1,1)", va.b(1, 3) / va.b(1, 1), 4.674709821230321, 1e-5)
freeze(ta) va.output
call celltext(ta, 10, 1, "Not all cointegrating vectors are identified")
call celltext(ta, 12, 1, "Chi-square(1)")
call cellnear(ta, 12, 2, 0.11583877018589903, 1e-5)

' Only the normalisation: nothing binds.
var vn
vn.append(coint) B(1,1)=1
vn.ec(c, 1, restrict) 1 1 lgdp lcons linv
freeze(tn) vn.output
call celltext(tn, 11, 1, "Restrictions are not binding (LR test not available)")
' One iteration allowed is too few.
vh.ec(c, 1, restrict, m=1) 1 1 lgdp lcons linv
freeze(tm) vh.output
call celltext(tm, 9, 1, "Maximum iterations (1) reached.")

' RESTRICT without a restriction text estimates without restrictions.
var vu
vu.ec(c, 1, restrict) 1 1 lgdp lcons linv
freeze(tu) vu.output
call celltext(tu, 7, 1, "Cointegrating Eq:")

' The parser's errors; the VEC keeps its former estimates.
!b13 = vh.b(1, 3)
vh.cleartext(coint)
vh.append(coint) B(1,1)=
call fails("vh.ec(c, 1, restrict) 1 1 lgdp lcons linv", "Restriction syntax error")
vh.cleartext(coint)
vh.append(coint) B(1,4)=1
call fails("vh.ec(c, 1, restrict) 1 1 lgdp lcons linv", "invalid indices")
vh.cleartext(coint)
vh.append(coint) B(2,1)=1
call fails("vh.ec(c, 1, restrict) 1 1 lgdp lcons linv", "not consistent with specified number of cointegrating relations")
vh.cleartext(coint)
vh.append(coint) B(1,1)=1, 2*B(1,1)=2
call fails("vh.ec(c, 1, restrict) 1 1 lgdp lcons linv", "Restrictions must be linearly independent")
vh.cleartext(coint)
vh.append(coint) A(1,1)=0, A(2,1)=0, A(3,1)=0
call fails("vh.ec(c, 1, restrict) 1 1 lgdp lcons linv", "cannot be restricted to a null matrix")
call within("b(1,3) kept", vh.b(1, 3), !b13, 0)

' A copy keeps the restrictions and the test.
copy vh2 vh2c
freeze(thc) vh2c.output
call celltext(thc, 9, 1, "B(2,1)=0, B(2,2)=1, B(2,1)+B(2,2)+B(2,3)=0")
call cellnear(thc, 13, 2, @val(th2(13, 2)), 1e-9)

' Saved and reloaded, the restricted VEC shows its test again.
wfsave vecrestrict
wfclose
wfopen vecrestrict
freeze(th3) vh2.output
call cellnear(th3, 13, 2, 6.384556883637004, 1e-5)
