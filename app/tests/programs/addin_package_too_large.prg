' expect: Add-in package not installed: its entries unpack to more than 1073741824 bytes
' A package whose entries state more than 1 GiB together is refused before
' anything is written.
wfcreate u 2
%a = @addinspath
run data/packages/huge.aipz  ' stops here
