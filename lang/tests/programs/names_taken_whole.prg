' A name is taken whole or refused, wherever it is given: GROUP and GRAPH
' made names of 25, 255 and 256 characters under their first 24 (two long
' names then met under a name the user never wrote), and the graph commands'
' N= option took reserved words (THEN, ENDIF) that SERIES, GROUP and FREEZE
' refuse. A graph never takes the place of an object of another type.
include _fn_checks
wfcreate u 10
series x = @trend
%l25 = "ABCDEFGHIJKLMNOPQRSTUVWXY"
%l255 = ""
for !i = 1 to 51
  %l255 = %l255 + "ABCDE"
next
for %name {%l25} {%l255} {%l255}Z
  call fails("group " + %name + " x", "is an illegal or reserved name")
  call fails("graph " + %name + ".line x", "is an illegal or reserved name")
  call fails("series " + %name + " = 1", "is an illegal or reserved name")
  call fails("freeze(" + %name + ") x.stats", "is an illegal or reserved name")
  call fails("rename x " + %name, "is an illegal or reserved name")
  call fails("line(n=" + %name + ") x", "is an illegal or reserved name")
next
for %reserved then endif
  call fails("line(n=" + %reserved + ") x", "is an illegal or reserved name")
  call fails("bar(n=" + %reserved + ") x", "is an illegal or reserved name")
  call fails("group " + %reserved + " x", "is an illegal or reserved name")
next
if @len(@trim(@wlookup("*"))) <> @len("x") or @trim(@wlookup("*")) <> "x" then
  call fail("the refused names left " + @wlookup("*"))
endif
' Twenty-four characters are a name.
group ABCDEFGHIJKLMNOPQRSTUVWX x
graph ABCDEFGHIJKLMNOPQRSTUVW.line x
' A graph named as a series does not replace it.
call fails("line(n=x) x", "X already exists and is a different type")
if @len(x.@type) <> @len("SERIES") or x.@type <> "SERIES" then
  call fail("X became a " + x.@type)
endif
