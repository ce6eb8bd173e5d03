' expect: Incomplete command in batch mode
' The estimation sheet needs someone to answer it: in a batch run an
' estimation word with PROMPT stops the program instead of opening it.
wfcreate u 20
series x = @obsnum
series y = 2 + 0.5 * x + @sin(x)
equation eq1.ls y c x
equation eq1.ls(prompt) y c ' stops here
