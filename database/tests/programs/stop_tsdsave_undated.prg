' expect: Invalid frequency or frequency mismatch
' An undated page has no TSD frequency code.
wfcreate u 10
series x = @trend
tsdsave undated ' stops here
