' expect: _fn_stop.prg line 4: the check failed here
' A check that fails inside an included file (as the checks of the fn_*
' programs do) names that file and its own line number.
include _fn_stop
call stopnow
