' expect: Invalid freeze mode
' Errors that commands show themselves count toward SETMAXERRS: the second
' of two allowed stops the program.
setmaxerrs 2
wfcreate a 2000 2005
series y = 1
group g nosuch
freeze(mode=keep, tb) y ' stops here
seterr "the program went on past the error"
