' expect: Incomplete command in batch mode
' A System estimated with PROMPT asks for its estimation dialog, which a
' batch run cannot show: the run stops and the System keeps its method.
wfcreate a 1990 2019
series x = @trend
series y = 1 + 2 * x + @sin(x)
series w = 3 - x + @cos(2 * x)
system s1
s1.append y = c(1) + c(2)*x
s1.append w = c(3) + c(4)*x
s1.sur
if @len(s1.@method) <> @len("SUR") or s1.@method <> "SUR" then
  seterr "the System was not estimated by SUR first"
endif
s1.fiml(prompt) ' stops here
