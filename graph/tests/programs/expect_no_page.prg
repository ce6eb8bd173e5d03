' expect: No workfile
' A graph word needs an open workfile page.
line x  ' stops here
