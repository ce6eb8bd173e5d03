' expect: NOSUCH is not defined
' An IF condition that names nothing stops the program at its line.
wfcreate a 1990 2009
series x = @trend
smpl @all if nosuch > 5 ' stops here
series y = 1
