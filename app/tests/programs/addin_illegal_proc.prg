' A proc name must start with a letter and hold only letters, digits, "_"
' and "$"; a global one may not be a command word. Either gives its message
' (on standard error without windows) and brings the entry dialog, which a
' run without windows cancels: nothing is registered and the run goes on.
wfcreate u 2
%a = @addinspath
text tool
tool.append scalar ran = 1
tool.save {%a}/my-tool.prg
tool.save {%a}/tool.prg
addin my-tool
addin(proc=ls) tool
setmaxerrs 3
mytool
if @errorcount <> 1 then
  seterr "a refused add-in was registered"
endif
clearerrs
