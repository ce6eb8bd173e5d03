' A program run from another without a limit of its own counts its errors
' against the caller's limit (SETMAXERRS), as the caller's own lines would.
' RUN(N) gives it N errors of its own: the errors that end it (its N-th,
' a pre-scan error, an illegal loop counter) end it alone, the caller goes
' on under its own limit, and the caller's count holds the errors the run
' met. STOP alone ends every run. The checks are kept in %wrong while
' errors are counted, and stop the run at the end.
wfcreate u 3
%here = @linepath
%wrong = ""
subroutine want(string %what, scalar got, scalar wanted)
  if got <> wanted then
    %wrong = %wrong + " " + %what + " is " + @str(got) + ", not " + @str(wanted) + ";"
  endif
endsub
scalar child_went_on = 0
setmaxerrs 10
run {%here}_prg_run_child_error
call want("went on after RUN", child_went_on, 1)
call want("count after RUN", @errorcount, 1)
' The caller's limit is still 10.
series bad = nosuchseries
call want("count of the caller", @errorcount, 2)

run(3) {%here}_prg_run_child_error
call want("went on after RUN(3)", child_went_on, 2)
call want("count after RUN(3)", @errorcount, 3)
' Its only error is the first of 1: the run ends there, the caller goes on.
run(1) {%here}_prg_run_child_error
call want("went on after RUN(1)", child_went_on, 2)
call want("count after RUN(1)", @errorcount, 4)
run(5) {%here}_prg_err_bad_next
call want("count after a pre-scan error", @errorcount, 5)
run(5) {%here}_prg_run_child_counter
call want("went on after an illegal counter", child_went_on, 2)
call want("count after an illegal counter", @errorcount, 6)
clearerrs
setmaxerrs 1
if %wrong <> "" then
  seterr %wrong
endif
run(5) {%here}_prg_flow_stop
seterr "the program went on after a program it ran with RUN(5) stopped"
