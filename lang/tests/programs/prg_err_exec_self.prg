' expect: prg_err_exec_self.prg is nested too deeply
' EXEC of the program itself, as RUN (prg_err_run_self.prg).
exec ./prg_err_exec_self.prg ' stops here
seterr "the program went on after the endless EXEC"
