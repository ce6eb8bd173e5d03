' The mistakes most likely with OUTPUT: two targets at once, a file or
' spool target without a name (none stored yet), a frozen-output name that
' is too long. Each fails with its own message and the program goes on.
include _fn_checks
wfcreate u 2
call fails("output(t, v) results", "More than 1 output redirection specified")
call fails("output(t)", "Must specify a text spool file")
call fails("output(v)", "Must specify a CSV spool file")
call fails("output(r)", "Must specify a RTF spool file")
call fails("output(s)", "Must specify a spool object")
call fails("output(f) a_name_of_eighteen", "Path exceeds maximum string length")
call fails("output(f)", "Must specify a frozen output name")
