' For prg_run_error_limits.prg: one error the run may go on past, then a
' mark that it did.
series child_bad = nosuchseries
scalar child_went_on = child_went_on + 1
