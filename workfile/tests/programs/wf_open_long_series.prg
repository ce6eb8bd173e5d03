' Long series through WFSAVE and WFOPEN: their values are read back in
' parts side by side, so each value is checked against its closed form,
' and saving what was opened writes the same file byte for byte. A file cut
' short in the middle of a series' values is refused as such.
include _wf_checks

' 600,007 observations: a few parts of the read, none of them alike.
wfcreate(wf=long) u 600007
series x = @trend * 0.25 - 1000
series y = @trend - 1000 * @floor(@trend / 1000)
' NA at the first and last observations and one in between
smpl @first @first
x = na
smpl @last @last
x = na
smpl 300124 300124
y = na
smpl @all
wfsave long1
wfclose
' the file names itself, so the copy saved again keeps its name
shell cp long1.wf1 kept.wf1

wfopen long1.wf1
call same("observations of X", @obs(x), 600005)
' 0.25 * (600005 * 600006 / 2) - 1000 * 600005 (44400820003.75, as Python's
' sum of the same values gives); every partial sum is a multiple of 0.25
' below 2^50, so the sum is exact
call same("sum of X", @sum(x), 0.25 * (600005 * 600006 / 2) - 1000 * 600005)
call same("first X", @isna(x(1)), 1)
call same("last X", @isna(x(600007)), 1)
call same("second X", x(2), -999.75)
call same("next to last X", x(600006), 0.25 * 600005 - 1000)
call same("observations of Y", @obs(y), 600006)
' 600 cycles of 0 to 999 and then 0 to 6, less the 123 made NA
call same("sum of Y", @sum(y), 600 * 499500 + 21 - 123)
call same("Y before the NA", y(300123), 122)
call same("Y after the NA", y(300125), 124)
wfsave
' byte for byte but the header's save time (bytes 118 to 121)
shell cmp -n 118 long1.wf1 kept.wf1 && cmp -i 122 long1.wf1 kept.wf1
wfclose

' the first 2,000,000 bytes end inside the values of the first long series;
' the workfile open before stays the active one
shell head -c 2000000 kept.wf1 > cut.wf1
wfcreate(wf=other) u 2
call fails("wfopen cut.wf1", "Attempt to read beyond the end")
call sametext("@WFNAME after the cut file", @wfname, "other")
