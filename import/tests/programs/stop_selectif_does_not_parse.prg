' expect: Syntax error
' A @SELECTIF condition that does not parse stops the load.
wfopen data/quarterly.dta @selectif x > ' stops here
