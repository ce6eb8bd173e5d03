' expect: No workfile exists
' PAGEUNSTACK without an open workfile is error 20.
pageunstack country year @ gdp ' stops here
