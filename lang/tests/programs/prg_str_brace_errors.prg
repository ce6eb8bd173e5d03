' The mistakes most likely with braces: a name that is no string or scalar
' object (or none at all), a ! variable never set, a brace left open. Each
' fails with its own message and the program goes on. A % variable never
' set stands for an empty text.
include _fn_checks
wfcreate u 2
series sx = 1
call fails("scalar z = {nosuch}", "NOSUCH is not a valid string or scalar name")
call fails("scalar z = {sx}", "SX is not a valid string or scalar name")
call fails("scalar z = {!never}", "!NEVER is not a valid string or scalar name")
' (an open brace cannot pass through the checks' {%statement}: it is
' written here)
setmaxerrs 2
scalar z = {sx
%message = @lasterrstr
clearerrs
setmaxerrs 1
if @instr(%message, "Unmatched curly braces in ""scalar z = {sx""") <> 1 then
  call fail("an open brace gives [" + %message + "]")
endif
series s{%neverset}y = 2
if @isobject("sy") = 0 then
  seterr "a % variable never set should stand for an empty text"
endif
