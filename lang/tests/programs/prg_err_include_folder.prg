' expect: _folder.prg - Is a directory
' INCLUDE of a folder whose name ends in ".prg" stops the program before it
' runs, saying that the name is a folder.
seterr "a line ran although the program does not pre-scan"
include prg_inc/_folder ' stops here
