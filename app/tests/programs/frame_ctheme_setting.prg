' CTHEME applies a colour theme: its number, an expression, is written to
' the settings as "Color Theme" (the last one stays); without windows
' nothing repaints.
ctheme 15
!background = 4
ctheme !background * 256 + 2
