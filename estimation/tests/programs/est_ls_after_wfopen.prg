' A page read back from its file estimates with C as the page it was saved
' from did: the constant is the page's own and is made again on loading.
wfcreate(wf=reopened) u 20
series x = @trend
series y = 1 + 2 * x + @sin(x)
equation eq1.ls y c x
scalar before = eq1.@coefs(1)
wfsave reopened.wf1
wfclose
wfopen reopened.wf1
equation eq2.ls y c x
if @abs(eq2.@coefs(1) - before) > 1e-12 then
  seterr "the constant after WFOPEN is " + @str(eq2.@coefs(1))
endif
