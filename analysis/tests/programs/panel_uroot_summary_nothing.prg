' expect: unable to compute any results with the selected options
' A summary in which every test leaves out every cross-section (constant
' members: no regression can be fitted) stops rather than show an empty
' table.
wfcreate a 1900 1950
series a1 = 3
series a2 = 5
group g a1 a2
g.uroot(sum) ' stops here
