' For prg_err_in_run.prg: a NEXT without its FOR.
!a = 1
next
