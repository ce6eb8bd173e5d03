' The refusals of the breakpoint tests (CHOW, CHOWFORECAST, UBREAK,
' FACBREAK), one line each: the command and the
' message it stops with. A refused test leaves the equation's estimates as
' they were.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _breakpoint_tests_reference

equation eq1.ls y c x1 x2
scalar coef2 = eq1.@coefs(2)
equation eqnone
equation eqiv.tsls y c x1 @ c x2
equation eqformula.ls y = c(1) + c(2)*x1
equation eqp.binary(d=n) yb c x1 x2
series x3 = x1 * x2

' CHOW: no estimates, no date, dates outside the sample or repeated, a
' last segment shorter than the coefficients, a vary list naming a series
' that is no regressor, methods it does not cover.
call fails("freeze(r1) eqnone.chow 1970q1", "Equation estimates are not valid")
call fails("freeze(r2) eq1.chow", "Illegal specification")
call fails("freeze(r3) eq1.chow 1990q1", "1990Q1")
call fails("freeze(r4) eq1.chow 1960q1", "1960Q1")
call fails("freeze(r5) eq1.chow 1970q1 1970q1", "1970Q1")
call fails("freeze(r6) eq1.chow 1970q1 notadate", "NOTADATE")
call fails("freeze(r7) eq1.chow 1979q4", "Insufficient number of observations")
call fails("freeze(r8) eq1.chow 1979q4", "1979Q4 1979Q4")
call fails("freeze(r9) eq1.chow 1970q1 @ x3", "X3")
call fails("freeze(r10) eqiv.chow 1970q1", "Not available with this estimation method")
call fails("freeze(r11) eqformula.chow 1970q1", "Test not available for equations specified by formula")

' CHOWFORECAST: no date or two, the date past the sample or at its start,
' too few observations before it, a method it does not cover.
call fails("freeze(r12) eq1.chowforecast", "Illegal specification")
call fails("freeze(r13) eq1.chow(f) 1970q1 1975q1", "Illegal specification")
call fails("freeze(r14) eq1.chowforecast 1980q1", "1980Q1")
call fails("freeze(r15) eq1.chowforecast 1960q1", "1960Q1")
call fails("freeze(r16) eq1.chowforecast 1960q3", "Insufficient number of observations")
call fails("freeze(r17) eqp.chowforecast 1970q1", "Not available with this estimation method")

' UBREAK: trimming that leaves no date, a percentage not offered, a vary
' list naming a series that is no regressor, the methods it does not cover,
' a name for the saved statistics that another object holds.
call fails("freeze(r19) eqnone.ubreak", "Equation estimates are not valid")
call fails("freeze(r20) eq1.ubreak(trim=50)", "Trimming leads to zero breakpoints")
call fails("freeze(r21) eq1.ubreak(trim=12)", "TRIM=12")
call fails("freeze(r22) eq1.ubreak x3", "X3")
call fails("freeze(r23) eqiv.ubreak", "Not available with this estimation method")
call fails("freeze(r24) eqp.ubreak", "Not available with this estimation method")
call fails("freeze(r25) eq1.ubreak(method=sideways)", "METHOD=SIDEWAYS")
call fails("freeze(r26) eq1.ubreak(lr=eqp)", "EQP")

'UBREAK(METHOD=SEQ, GLOBAL, IC): trimming, MAXBREAKS=, SIZE= and INFO=
' outside the tabulated choices, more breaks than the trimming leaves room
' for, a vary list naming no regressor, the methods and terms not covered;
' a sample too short for one break.
equation eqar.ls y c x1 ar(1)
smpl 1960q1 1961q1
equation eqshort.ls y c x1 x2
smpl @all
call fails("freeze(r40) eq1.ubreak(method=seq, trim=30)", "TRIM=30")
call fails("freeze(r41) eq1.ubreak(method=global, maxbreaks=0)", "MAXBREAKS=0")
call fails("freeze(r42) eq1.ubreak(method=ic, maxbreaks=10)", "MAXBREAKS=10")
call fails("freeze(r43) eq1.ubreak(method=global, trim=25, maxbreaks=3)", "MAXBREAKS=3 (at most 2 with TRIM=25)")
call fails("freeze(r44) eq1.ubreak(method=seq, size=0.2)", "SIZE=0.2")
call fails("freeze(r45) eq1.ubreak(method=ic, info=aic)", "INFO=AIC")
call fails("freeze(r46) eq1.ubreak(method=seq) x3", "X3")
call fails("freeze(r47) eqnone.ubreak(method=seq)", "Equation estimates are not valid")
call fails("freeze(r48) eqiv.ubreak(method=global)", "Not available with this estimation method")
call fails("freeze(r49) eqformula.ubreak(method=ic)", "Test not available for equations specified by formula")
call fails("freeze(r50) eqshort.ubreak(method=seq)", "Trimming leads to zero breakpoints")
call fails("freeze(r51) eqar.ubreak(method=seq)", "ARMA terms")

' FACBREAK: no factor, a factor that is no series, one value only.
series one = 1
call fails("freeze(r27) eq1.facbreak", "Illegal specification")
call fails("freeze(r28) eq1.facbreak nosuch", "NOSUCH")
call fails("freeze(r29) eq1.facbreak eqp", "EQP")
call fails("freeze(r30) eq1.facbreak one", "ONE")
call fails("freeze(r31) eqnone.facbreak region", "Equation estimates are not valid")

call within("coef 2 after the refusals", eq1.@coefs(2), coef2, 0)

' The multiple-break search keeps every segment's sum: a sample past 5000
' observations is refused before it is sized.
wfcreate u 5001
series y = nrnd
series x = nrnd
equation eqbig.ls y c x
call fails("freeze(r53) eqbig.ubreak(method=ic)", "5001 observations")
