' expect: Next found outside of loop or IF statement
' A NEXT without its FOR stops the program before any of its lines runs,
' naming the NEXT's line.
seterr "a line ran although the program does not pre-scan"
for !i = 1 to 3
next
next ' stops here
