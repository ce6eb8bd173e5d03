' An explicit two-stage equation whose instruments are lagged starts where
' the instruments have values, as the list form does: same sample, same
' estimates.
include ../../../lang/tests/programs/_fn_checks
include _arma_reference

equation eql.tsls y c x @ c x x(-1) y(-2)
equation eqx.tsls y = c(1) + c(2)*x @ c x x(-1) y(-2)
call within("obs", eqx.@regobs, 148, 0)
call within("obs as the list", eqx.@regobs, eql.@regobs, 0)
for !i = 1 to 2
  call within("coef " + @str(!i), eqx.@coefs(!i), eql.@coefs(!i), 1e-8)
  call within("stderr " + @str(!i), eqx.@stderrs(!i), eql.@stderrs(!i), 1e-8)
next
