' MODE sets how a program runs, word by word on one line: VER4 makes the
' program's string comparisons ignore letter case, VER5 (any version
' from 5) compares exactly again; QUIET and VERBOSE choose the display
' updates and leave the values alone; a word MODE does not know is passed
' over.
include _fn_checks
wfcreate u 3
%a = "abc"
call nearscalar("%a = ""ABC""", 0, 0)
mode ver4
call nearscalar("%a = ""ABC""", 1, 0)
call nearscalar("""abc"" <> ""ABC""", 0, 0)
call nearscalar("""abc"" < ""ABD""", 1, 0)
mode quiet ver5
call nearscalar("%a = ""ABC""", 0, 0)
call nearscalar("%a = ""abc""", 1, 0)
mode verbose nonsense ver4
call nearscalar("%a = ""ABC""", 1, 0)
mode ver6
call nearscalar("%a = ""ABC""", 0, 0)
