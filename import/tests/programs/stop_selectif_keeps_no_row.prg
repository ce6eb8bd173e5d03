' expect: No valid observations found in source
' A condition that no row meets leaves nothing to read, and no workfile is
' made.
wfopen data/quarterly.dta @selectif x > 100 ' stops here
