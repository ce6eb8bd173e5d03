' A database name without a folder means the file of that name in the
' current folder. The default database that the windows recorded in the
' settings (the file beside this program: ND, a bank of another project)
' answers to its alias only where no file of the name is here: a run in
' another folder once stored into that bank and read from it.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 3
' No file of the name here: the alias is the recorded bank's.
fetch(d=nd) yb
if yb(1) <> 2 then
  call fail("FETCH(D=ND) without a file here read " + @str(yb(1)))
endif
' A bank of the name here is the one meant.
shell cp data/other_project/nd.tdb data/other_project/nd.e0 data/other_project/nd.e1a data/other_project/nd.e1b .
series yb = 5
store(d=nd) yb
series yb = na
fetch(d=nd) yb
if yb(1) <> 5 then
  call fail("FETCH(D=ND) read elsewhere than nd.tdb here: " + @str(yb(1)))
endif
fetch(d=data/other_project/nd) yb
if yb(1) <> 2 then
  call fail("STORE(D=ND) wrote into the bank of the other project")
endif
