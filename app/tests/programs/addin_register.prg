' ADDIN registers a program as a global command, as a procedure of one object
' type, or both for one program file: a relative name is a program of the
' add-ins folder (@addinspath), ".prg" is added, and the command's words run
' the program with their arguments (the object as _THIS for a procedure).
wfcreate u 5
series x = @trend
matrix(2, 2) m = 1
%a = @addinspath
text tool
tool.append string tool_said = %0
tool.save {%a}/tool.prg
text count
count.append scalar obs_of_this = @obs(_this)
count.append scalar rows_of_this = @rows(_this)
count.save {%a}/count.prg

addin(proc=my add, menu=My Add-in) tool
myadd hello
if @len(tool_said) <> @len("hello") or tool_said <> "hello" then
  seterr "the global add-in did not run with its argument: " + tool_said
endif

' Series procedures serve links too, so TYPE=LINK registers a series
' procedure; a vector type serves every matrix.
addin(type=link, proc=nobs) count
x.nobs
if obs_of_this <> 5 then
  seterr "the link type did not register a series procedure"
endif
addin(type=vector, proc=nrows) count
m.nrows
if rows_of_this <> 2 then
  seterr "the vector procedure did not serve the matrix"
endif

' The same file again for the same type replaces the entry (a run without
' windows answers the question Yes, and writes it to standard error): the old
' word is gone, the new one runs.
addin(proc=say) tool
say again
if @len(tool_said) <> @len("again") or tool_said <> "again" then
  seterr "the replacing add-in did not run"
endif
setmaxerrs 2
myadd lost
if @errorcount = 0 then
  seterr "the replaced word still ran"
endif
clearerrs
setmaxerrs 1

' A command word may not be a global proc name, but may name a procedure;
' the same file for another type is another entry.
addin(type=series, proc=ls) tool
x.ls series
if @len(tool_said) <> @len("series") or tool_said <> "series" then
  seterr "an add-in procedure named like a command did not run"
endif
x.nobs
if obs_of_this <> 5 then
  seterr "the first registration of the file was lost"
endif

' A mistyped option is named and passed over: the entry is made as
' without it.
addin(type=matrix, proc=twice, mnu=Twice) tool
m.twice mistyped
if @len(tool_said) <> @len("mistyped") or tool_said <> "mistyped" then
  seterr "the add-in with a mistyped option was not registered"
endif
