' expect: NOSUCH is not defined
' An automatic series of a group names a series that does not exist: the
' declaration stops the program instead of adding a member of NA.
wfcreate u 4
series x = @trend + 1
group h x log(nosuch)
