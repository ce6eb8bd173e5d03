' expect: No workfile exists
' PAGECONTRACT without an open workfile is error 20.
pagecontract if x > 1 ' stops here
