' A group's spreadsheet prints, and freezes, without the empty column (the
' empty row when transposed) where a new series is typed.
wfcreate u 3
series x = @trend
series y = 2 * x
group g x y
print g
freeze(frozen) g.sheet
print frozen
g.sheet(t)
print g
freeze(frozent) g.sheet(t)
print frozent
