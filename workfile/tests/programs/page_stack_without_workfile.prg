' expect: No workfile exists
' PAGESTACK without an open workfile is error 20.
pagestack us uk @ gdp? ' stops here
