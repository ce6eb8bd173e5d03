' expect: estimates are not valid
' The command text of a System that was never estimated is refused.
wfcreate a 1990 2000
system fresh
fresh.append y = c(1)
%c = fresh.@command ' stops here
