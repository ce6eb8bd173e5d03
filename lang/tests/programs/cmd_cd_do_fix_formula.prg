' CD and CHDIR change the folder that relative file names are read from
' and written to; DO runs an object command without showing it (DO_ shows
' it where a window can); FIX is FREEZE and FORMULA is FRML under other
' names. The likely mistakes: a folder that does not exist, a view that is
' not built.
include _fn_checks
shell mkdir sub
cd sub
wfcreate u 3
save inside
chdir ..
text t
t.append hi
t.save outside.txt
if not @fileexist("sub/inside.wf1") or not @fileexist("outside.txt") or @fileexist("sub/outside.txt") then
  call fail("the files went to the wrong folders")
endif
call fails("cd nosuch", "Path or file not found : nosuch")

series x = @trend
do x.sheet
do_ x.sheet
equation eq
call fails("do eq.coint", "Equation estimates are not valid")
call fails("do_ eq.coint", "Equation estimates are not valid")
fix(tf) x.sheet
formula f = x * 3
x = 1
if tf.@type <> "TABLE" or tf(3, 2) <> "1" or f(3) <> 3 then
  call fail("FIX gives a " + tf.@type + ", FORMULA " + @str(f(3)))
endif
