' A series whose stored form is too large to be made in memory before it
' is written (600,000 values, more than four megabytes) is stored into a
' database, then stored over by its trimmed span of 599,000 values (NA
' before it), beside a small series stored with it: each is fetched back
' as it was stored last, value for value, by its name and by a pattern.
include _db_checks
wfcreate(wf=big) u 600000
dbcreate largeimage
series big = @trend / 8
series small = 3
store(d=largeimage) big small
wfcreate(wf=first) u 600000
fetch(d=largeimage) big
call is("the first store's last value", big(600000), 599999 / 8)
call is("the first store's sum", @sum(big), 599999 * 600000 / 16)
wfselect big
big = na
smpl 1001 600000
big = @trend * 2
smpl @all
store(d=largeimage) big small
wfcreate(wf=back) u 600000
fetch(d=largeimage) big small
call isna("obs 1000 before the stored span", big(1000))
call is("obs 1001", big(1001), 2000)
call is("the last value", big(600000), 1199998)
call is("the sum", @sum(big), 359998401000)
call is("the count", @obs(big), 599000)
call is("the small series", @sum(small), 1800000)
' Fetched by a pattern, the large one is read by itself and the small one
' with the pass over the others, each as stored last.
wfcreate(wf=bypattern) u 600000
fetch(d=largeimage) *
call is("the sum by the pattern", @sum(big), 359998401000)
call is("the count by the pattern", @obs(big), 599000)
call is("the small series by the pattern", @sum(small), 1800000)
