' expect: No workfile exists
' A declaration without a workfile stops the program on its line.
series x = 1 ' stops here
seterr "the program went on past the error"
