' A lagged dependent among the regressors: an NA inside the dependent takes
' out its own observation and the one after it, as the same regression on a
' copy of the lag does.
wfcreate(wf=lagged) q 1990q1 1999q4
series x = 1 + 0.1 * @trend + @sin(@trend)
x(5) = na
series xl = x(-1)
equation eq1.ls x c x(-1)
equation eq2.ls x c xl
' 40 observations, the first lost to the lag, the 5th and 6th to the NA
if eq1.@regobs <> 37 then
  seterr "eq1.@regobs is " + @str(eq1.@regobs)
endif
if eq2.@regobs <> 37 then
  seterr "eq2.@regobs is " + @str(eq2.@regobs)
endif
if @abs(eq1.@coefs(2) - eq2.@coefs(2)) > 1e-12 or @abs(eq1.@ssr - eq2.@ssr) > 1e-12 then
  seterr "the lag and its copy differ: " + @str(eq1.@coefs(2)) + " " + @str(eq2.@coefs(2))
endif
