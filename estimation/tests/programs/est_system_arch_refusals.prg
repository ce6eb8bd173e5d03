' The refusals of an ARCH estimation: a model word alone, an unknown model
' word, a sample with a gap, and too few observations for the
' coefficients, refused before any start values are fitted; after each the
' System keeps no estimates.
include ../../../lang/tests/programs/_fn_checks
include _arch_simulated
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
call fails("s2.arch @ccc", "Invalid or duplicate specification")
call fails("s2.arch @bekk c arch(1)", "Invalid specification")
smpl 1 500 601 1000
call fails("s2.arch @ccc c arch(1) garch(1)", "ARCH estimation requires a continuous sample")
' Two equations and nine coefficients need 17 observations.
smpl 1 16
call fails("s2.arch @ccc c arch(1) garch(1)", "Insufficient number of observations")
call fails("freeze(o) s2.output", "estimates are not valid")
