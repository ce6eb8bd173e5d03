' expect: X Illegal loop counter
' The counter of a numeric FOR must be a ! variable or a scalar: a series
' stops the program at the FOR.
wfcreate u 3
scalar s = 0
for s = 1 to 2
next
series x = 0
for x = 1 to 3 ' stops here
next
