' A GARCH(1,1) on returns in decimal units, whose variance constant is
' about 1.4e-5, reaches the maximum at the default settings as closely as
' the same model on percentage returns does: the likelihood is the same up
' to the change of units (the mean scales by 100, the constant by 1e4, the
' ARCH and GARCH coefficients stay), so the decimal fit at the default
' tolerance is checked against the percentage fit at c=1e-10 (500 DAX
' returns of data/make_logl_garch_reference.R). A convergence test that
' held the constant to an absolute tolerance stopped 2% short of it.
include ../../../lang/tests/programs/_fn_checks
include _logl_garch_reference
series rd = r / 100
equation tight.arch(1,1,c=1e-10, m=5000) r c
equation decimal.arch(1,1) rd c
equation percent.arch(1,1) r c
vector(4) units
units.fill 0.01, 1e-4, 1, 1
for !j = 1 to 4
  call within("decimal C(" + @str(!j) + ")", decimal.@coefs(!j), tight.@coefs(!j) * units(!j), 5e-4)
  call within("percent C(" + @str(!j) + ")", percent.@coefs(!j), tight.@coefs(!j), 5e-4)
next
call within("decimal log likelihood", decimal.@logl, tight.@logl + 500 * log(100), 1e-9)
