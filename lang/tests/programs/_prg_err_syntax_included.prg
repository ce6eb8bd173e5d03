' For prg_err_syntax_in_include.prg: a syntax error on line 4, under a
' blank line.

scalar worse = )
