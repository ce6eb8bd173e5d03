' expect: _prg_err_syntax_included.prg line 4: Syntax error in "SCALAR WORSE = )"
' A syntax error in an included file names that file and the line in it,
' not the line of the INCLUDE, and the program stops.
wfcreate u 2
include _prg_err_syntax_included
seterr "the program went on after the included file's syntax error"
