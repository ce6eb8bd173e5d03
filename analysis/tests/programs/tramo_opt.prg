' expect: libtramo.so not found on disk
' TRAMO with its namelist given whole: OPT's text is the $INPUT line as it
' stands (the command hands options over in capitals).
wfcreate q 1990 2001
series x = @trend / 4
smpl 1990q2 2000q1
x.tramo(opt="mq=12 lam=-1") xb ' stops here
