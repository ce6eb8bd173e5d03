' For prg_run_error_limits.prg: a series as a loop counter (error 210,
' illegal loop counter), which ends this run whatever its limit.
series child_counter
for child_counter = 1 to 3
next
scalar child_went_on = -1
