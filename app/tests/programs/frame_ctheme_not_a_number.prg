' expect: Integer argument expected
' A theme must be a number: a name that gives none is refused, not taken as 0.
ctheme light  ' stops here
