' expect: Integer argument expected
' CTHEME without a number is refused, and so is a name that gives none.
ctheme  ' stops here
