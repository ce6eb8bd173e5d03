' expect: GROMIT is an invalid object type for this function
' ADDIN's TYPE must name an object type (or ALL or GLOBAL).
wfcreate u 2
%a = @addinspath
text tool
tool.append scalar ran = 1
tool.save {%a}/tool.prg
addin(type=gromit, proc=tool) tool  ' stops here
