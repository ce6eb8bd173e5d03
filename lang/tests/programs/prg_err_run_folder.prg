' expect: Error reading file
' RUN of a folder whose name ends in ".prg" refuses it: a folder holds no
' program, whatever its name.
wfcreate u 2
shell mkdir x.prg
run x.prg ' stops here
