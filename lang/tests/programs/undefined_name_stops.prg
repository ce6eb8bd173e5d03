' expect: NOSUCH is not defined
' An undefined name in a series assignment stops the program on its line.
wfcreate a 2000 2005
series q = nosuch + 1 ' stops here
seterr "the program went on past the error"
