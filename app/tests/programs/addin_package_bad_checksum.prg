' expect: Add-in package not installed: entry "a.prg" fails its checksum
' An entry whose data fail their checksum refuses the installation and is
' not left on disk.
wfcreate u 2
%a = @addinspath
run data/packages/badcrc.aipz  ' stops here
