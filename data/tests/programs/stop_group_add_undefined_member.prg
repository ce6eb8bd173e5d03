' expect: NOSUCH is not defined
' A group's ADD of an automatic series over a name that names nothing stops
' the program.
wfcreate u 4
series x = @trend + 1
group h x
h.add log(nosuch)
