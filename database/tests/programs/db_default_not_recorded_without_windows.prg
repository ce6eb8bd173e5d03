' The database that DBCREATE, DBOPEN or DB opens in a run without windows
' is the default one for that run alone: the settings keep the default the
' windows recorded (the files expected beside this program are the
' settings as given), so a later run in another folder does not take its
' names for this run's databases.
wfcreate u 3
series yb = 3
dbcreate mine
store yb
dbopen mine
db mine
%held = @upper(@trim(@wlookup("mine::*")))
if %held <> "YB" then
  seterr "the default database of the run holds [" + %held + "]"
endif
