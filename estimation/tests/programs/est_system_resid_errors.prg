' The likely mistakes with a System's residual tests and residual series:
' a lag order at or above the number of lags, more lags than observations,
' a save name already in use, an unknown factor, a series name held by
' another object, and a System without estimates.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _klein_system
klein.sur
call fails("freeze(t1) klein.qstats(4, lag=4)", "Lag order of portmanteau test")
call fails("freeze(t1) klein.qstats(21)", "Lag order of portmanteau test")
matrix taken = 1
call fails("freeze(t1) klein.qstats(4, name=taken)", "already exists")
call fails("freeze(t1) klein.jbera(factor=cov, name=taken)", "already exists")
call fails("freeze(t1) klein.correl(2, bylag, name=taken)", "already exists")
call fails("freeze(t1) klein.jbera(factor=svd)", "Invalid factor option")
call fails("klein.makeresids taken", "already exists")
' Nothing was made by the refused commands.
if @isobject("t1") then
  call fail("a refused test left a table")
endif
system fresh
fresh.append cn = c(1) + c(2)*p
call fails("freeze(t1) fresh.qstats(4)", "estimates are not valid")
call fails("fresh.makeresids(name=r)", "estimates are not valid")
