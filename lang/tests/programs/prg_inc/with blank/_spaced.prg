' For prg_inc_nested.prg: a program in a folder whose name holds a blank.
%spaced = "spaced"
