' TESTADD and TESTDROP of instrumental-variable equations on the
' supply-demand fixture: the difference in J (and the F form of TSLS with
' ordinary covariance) against make_iv_tests_reference.R for an
' over-identified and an exactly identified equation and for two-step
' GMM; the estimates and the coefficient vector are left as they were;
' then the likely mistakes.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _iv_reference
include _iv_tests_reference

subroutine checkdj(table t, string %case, scalar p)
  call celltext(t, 6, 1, "Difference in J-stats")
  call cellnear(t, 6, 2, ref_{%case}_dj, 1e-4)
  call cellnear(t, 6, 3, p, 0)
  call cellnear(t, 6, 4, ref_{%case}_pdj, 5e-5)
endsub

equation eqo.tsls q c p y @ y w1 w2
scalar coef2 = eqo.@coefs(2)
c(2) = 99

freeze(td) eqo.testdrop y
call celltext(td, 1, 1, "Redundant Variables Test")
call celltext(td, 2, 1, "Equation: EQO")
call celltext(td, 3, 1, "Redundant variables: Y")
call checkdj(td, "drop_tsls", 1)
call celltext(td, 7, 1, "F-statistic")
call cellnear(td, 7, 2, ref_drop_tsls_f, 5e-5)
call celltext(td, 7, 3, "(1, 37)")
call cellnear(td, 7, 4, ref_drop_tsls_pf, 5e-5)

freeze(ta) eqo.testadd w1
call celltext(ta, 1, 1, "Omitted Variables Test")
call checkdj(ta, "add_tsls", 1)
call cellnear(ta, 7, 2, ref_add_tsls_f, 5e-5)
call celltext(ta, 7, 3, "(1, 36)")
call cellnear(ta, 7, 4, ref_add_tsls_pf, 5e-5)

' Neither test touches the estimates or the coefficient vector.
call within("coef 2 after the tests", eqo.@coefs(2), coef2, 0)
call within("c(2) after the tests", c(2), 99, 0)

equation eqx.tsls q c p y @ y w1
freeze(tx) eqx.testdrop y
call checkdj(tx, "dropex_tsls", 1)
call cellnear(tx, 7, 2, ref_dropex_tsls_f, 5e-5)

' GMM has no F form; a robust covariance drops it from TSLS too.
equation eqg.gmm q c p y @ y w1 w2
freeze(tg) eqg.testdrop p y
call checkdj(tg, "drop_gmm", 2)
call celltext(tg, 7, 1, "")
equation eqw.tsls(cov=white) q c p y @ y w1 w2
freeze(tw) eqw.testdrop y
call celltext(tw, 7, 1, "")

print eqo.testdrop y

call fails("freeze(t1) eqo.testdrop w2", "Illegal specification")
call fails("freeze(t2) eqo.testadd nosuch", "NOSUCH")
' A program has to name the variables.
call fails("freeze(t4) eqo.testadd", "Incomplete command in batch mode")
call fails("freeze(t4) eqo.testdrop", "Incomplete command in batch mode")
' Least squares keeps its own form of the tests: a t-statistic first.
equation eql.ls q c p y
freeze(t3) eql.testdrop y
call celltext(t3, 6, 1, "t-statistic")
