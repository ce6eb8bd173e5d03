' expect: prg_inc/deeper - Is a directory
' INCLUDE of a name that is a folder, where no program of the name with
' ".prg" added exists, says that the name is a folder.
seterr "a line ran although the program does not pre-scan"
include prg_inc/deeper ' stops here
