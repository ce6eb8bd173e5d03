' DBPASSWORD with a password but neither W nor R does nothing, not even
' open the database; with W it opens it, so a missing one is an error.
dbpassword nowhere secret
setmaxerrs 2
dbpassword(w) nowhere secret
if @errorcount <> 1 then seterr "DBPASSWORD(W) of a missing database raised no error"
endif
' The error was wanted: the run ends without it.
clearerrs
setmaxerrs 1
