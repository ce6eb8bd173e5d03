' For prg_err_in_run_line.prg: an undefined name on line 3.
scalar fine = 1
scalar bad = nosuch + 1
