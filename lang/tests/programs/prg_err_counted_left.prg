' expect: (error 2 of at most 5): NOSUCH is not defined
' Errors a program counts and goes on past reach standard error with the
' program line and the count, and a run that ends with errors still counted
' ends with exit status 1, SETERR's own included (before, nothing was
' written and the status was 0). A run that clears them ends with 0
' (prg_err_count.prg). The marked line is the last error the run counted.
wfcreate u 2
setmaxerrs 5
seterr "a counted error of the program's own"
scalar a = nosuch ' stops here
scalar b = 1
