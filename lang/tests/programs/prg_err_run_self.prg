' expect: prg_err_run_self.prg is nested too deeply
' A program that runs itself without end, by RUN or by EXEC, stops with an
' error naming it before the stack runs out (or at the call depth limit,
' whichever comes first), and the outermost run ends with it.
!level = 1
run ./prg_err_run_self.prg ' stops here
seterr "the program went on after the endless RUN"
