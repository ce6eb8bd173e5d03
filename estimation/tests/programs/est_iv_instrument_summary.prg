' INSTSUM of instrumental-variable equations on the supply-demand
' fixture: the instruments, the rank and condition number of the
' instrument matrix (R's kappa) and the first-stage R-squared and F of
' the endogenous regressor (R's lm), from make_iv_tests_reference.R; the
' same for GMM and LIML, which share the instruments; least squares has
' no instrument summary.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _iv_reference
include _iv_tests_reference

subroutine checksummary(table t)
  call celltext(t, 1, 1, "Instrument Summary")
  call celltext(t, 3, 1, "Instruments: Y W1 W2 C")
  call celltext(t, 5, 1, "Rank of instrument matrix")
  call cellnear(t, 5, 2, 4, 0)
  call cellnear(t, 6, 2, ref_cond_z, 1e-4)
  call celltext(t, 9, 1, "P")
  call cellnear(t, 9, 2, ref_first_r2, 1e-6)
  call cellnear(t, 9, 3, ref_first_f, 1e-4)
  call cellnear(t, 9, 4, ref_first_pf, 5e-5)
  call celltext(t, 10, 1, "")
endsub

equation eqo.tsls q c p y @ y w1 w2
c(2) = 99
freeze(s1) eqo.instsum
call checksummary(s1)
call within("c(2) after the summary", c(2), 99, 0)
equation eqg.gmm q c p y @ y w1 w2
freeze(s2) eqg.instsum
call checksummary(s2)
equation eqm.liml q c p y @ y w1 w2
freeze(s3) eqm.instsum
call checksummary(s3)
print eqo.instsum

equation eql.ls q c p y
call fails("freeze(s4) eql.instsum", "Not available with this estimation method")
