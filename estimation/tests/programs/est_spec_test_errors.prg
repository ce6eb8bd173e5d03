' The refusals of the residual and specification tests, one line each:
' the test, the equation (method) and the message it stops with. A refused
' test leaves the equation's estimates as they were.
include ../../../lang/tests/programs/_fn_checks
include _spec_tests_reference

equation eqls.ls y c x1 x2
equation eqiv.tsls y c x1 x2 @ x1 x3 x4
equation eqarch.arch y c x1
series yb = y > 3
equation eqbin.binary yb c x1
equation eqnone

' AUTO
call fails("freeze(r1) eqnone.auto(2)", "Equation estimates are not valid")
call fails("freeze(r2) eqls.auto(0)", "Illegal specification")
call fails("freeze(r3) eqls.auto(57)", "Insufficient number of observations")
call fails("freeze(r4) eqiv.auto(2)", "Not available with this estimation method")
call fails("freeze(r5) eqarch.auto(2)", "Not available with this estimation method")
call fails("freeze(r6) eqbin.auto(2)", "Not available with this estimation method")

' ARCHTEST, WHITE, HETTEST
call fails("freeze(r7) eqnone.white", "Equation estimates are not valid")
call fails("freeze(r8) eqls.archtest(0)", "Illegal specification")
call fails("freeze(r9) eqls.hettest(type=arch, lags=-1)", "Illegal specification")
call fails("freeze(r10) eqls.archtest(30)", "Insufficient number of observations")
call fails("freeze(r11) eqiv.white", "Not available with this estimation method")
call fails("freeze(r12) eqiv.archtest", "Not available with this estimation method")
call fails("freeze(r13) eqarch.white", "Not available with this estimation method")
call fails("freeze(r14) eqbin.hettest", "Not available with this estimation method")
call fails("freeze(r15) eqls.hettest(type=bpq)", "TYPE=BPQ")
call fails("freeze(r16) eqls.hettest x1 nosuch", "NOSUCH")
call fails("freeze(r17) eqls.hettest(type=arch, lags=two)", "LAGS=TWO")

' RESET
equation eqformula.ls y = c(1) + c(2)*x1
call fails("freeze(r18) eqnone.reset", "Equation estimates are not valid")
call fails("freeze(r19) eqls.reset(0)", "Illegal specification")
call fails("freeze(r20) eqformula.reset", "Test not available for equations specified by formula")
call fails("freeze(r21) eqiv.reset", "Not available with this estimation method")
call fails("freeze(r22) eqbin.test(t, 1)", "Not available with this estimation method")

' TESTADD
equation eqq.qreg y c x1 x2
call fails("freeze(r23) eqnone.testadd x3", "Equation estimates are not valid")
call fails("freeze(r24) eqls.testadd x3 nosuch", "NOSUCH")
call fails("freeze(r25) eqformula.testadd x3", "Test not available for equations specified by formula")
call fails("freeze(r26) eqls.testadd x3 x4", "Test specifications have different samples due to NAs")
call fails("freeze(r27) eqq.testadd x3", "Not available with this estimation method")
call fails("freeze(r34) eqls.testadd", "Incomplete command in batch mode")

' TESTDROP
call fails("freeze(r28) eqnone.testdrop x2", "Equation estimates are not valid")
call fails("freeze(r29) eqls.testdrop x3", "X3")
call fails("freeze(r30) eqls.testdrop y", "Y")
call fails("freeze(r31) eqformula.testdrop x1", "Test not available for equations specified by formula")
call fails("freeze(r32) eqq.testdrop x2", "Not available with this estimation method")

' COINT tests least-squares and cointegrating regressions only.
call fails("freeze(r33) eqq.coint", "Not available with this estimation method")

call within("EQLS coef 2 after the refusals", eqls.@coefs(2), ref_coef_x1, 1e-9)
