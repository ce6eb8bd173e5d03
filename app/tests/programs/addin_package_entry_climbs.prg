' expect: Add-in package not installed: entry "sub/../../escaped.prg" would be unpacked outside its folder
' A name that climbs out of the target folder refuses the installation,
' which stops the program, and writes nothing outside the folder.
wfcreate u 2
%a = @addinspath
run data/packages/dotdot.aipz  ' stops here
