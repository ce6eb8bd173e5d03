' expect: No workfile exists - Use NEW or OPEN to create or load a workfile
' TSDSAVE writes the active page's series: there must be a page.
tsdsave out ' stops here
