' expect: Invalid freeze mode MODE=KEEP
' FREEZE with a mode it does not know stops the program on its line.
wfcreate a 2000 2005
series y = 1
freeze(mode=keep, tb) y ' stops here
seterr "the program went on past the error"
