' expect: Incomplete WFSTRUCT specification
' PAGESTRUCT with nothing to apply stops a program: the structure dialog
' is for the windows, and a program never waits for one.
wfcreate q 1990q1 1991q4
series x = @trend
pagestruct ' stops here
series y = 1
