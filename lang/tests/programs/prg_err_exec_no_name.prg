' expect: No program file specified
' EXEC inside a program has no dialog to ask for the program it runs.
exec ' stops here
seterr "the program went on after an EXEC of nothing"
