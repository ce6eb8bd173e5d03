' expect: A&B is not defined
' A message on standard error shows its text as it is: an "&" stays single
' (only texts of windows double it, where it would mark a shortcut key).
wfcreate u 4
series x = a&b + 1 ' stops here
