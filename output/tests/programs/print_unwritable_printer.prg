' expect: Unable to load printer driver
' The settings' PDF printer names a file in a folder that does not exist:
' the job cannot start and PRINT says so.
wfcreate a 2001 2004
series y = @trend
freeze(tab) y.sheet
print tab  ' stops here
