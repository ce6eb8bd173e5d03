' expect: P=****)
' The failing statement is quoted in the error message with the password
' option's value masked.
wfopen(type=dta, p=topsecret) data/nosuchfile.dta ' stops here
