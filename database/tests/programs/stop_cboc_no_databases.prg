' expect: No Database names in database list file
' Without the service's database list there is nothing to ask for.
wfcreate q 1999q1 2001q4
cboc(u=alice,w=s3cret) gdp ' stops here
