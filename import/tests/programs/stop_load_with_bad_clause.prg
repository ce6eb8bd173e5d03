' expect: is not a valid @-keyword
' A Stata file has no table part: a word after its name that is no
' @-clause stops the load, and no workfile is made.
wfopen data/quarterly.dta quarterly ' stops here
