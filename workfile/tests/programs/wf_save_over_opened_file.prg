' A workfile opened from a file, changed and saved over that same file
' while it is open, reads back with every value as it was saved: the long
' series (read in parts side by side) and a short one on a second page,
' their NAs in place, the one changed value changed and no other. The sums
' are Python's exact sums of the same values (fractions).
include _wf_checks

wfcreate(wf=over) u 600007
series x = @trend * 0.5 - 7
smpl 1 1
x = na
smpl 5000 5000
x = na
smpl @last @last
x = na
smpl @all
series y = @trend
pagecreate(page=quarters) q 1990 1999
series z = @trend ^ 2
z(8) = na
wfsave over1
wfclose

wfopen over1.wf1
pageselect untitled
x(300000) = 12345.5
' over the very file the open read
wfsave over1.wf1
wfclose
shell test -z "$(ls -A | grep -F .~partial.)"

wfopen over1.wf1
pageselect untitled
' the values wanted, made afresh in the page: any one value read back
' differently (or an NA moved) counts
series want = @trend * 0.5 - 7
smpl 1 1
want = na
smpl 5000 5000
want = na
smpl @last @last
want = na
smpl 300000 300000
want = 12345.5
smpl @all
call same("values of X read back differently", @sum(x <> want), 0)
call same("NAs of X moved", @sum(@isna(x) <> @isna(want)), 0)
call same("observations of X", @obs(x), 600004)
call same("sum of X", @sum(x), 89997309833)
call same("the changed X", x(300000), 12345.5)
call same("X next to it", x(300001), 0.5 * 300000 - 7)
series t = @trend
call same("values of Y read back differently", @sum(y <> t), 0)
call same("observations of Y", @obs(y), 600007)
pageselect quarters
call same("observations of Z", @obs(z), 39)
call same("sum of Z", @sum(z), 20491)
call same("Z before its NA", z(7), 36)
call same("Z after its NA", z(9), 64)
