' expect: Add-in package not installed: entry "link.prg" is a link
' A link entry is refused the same way.
wfcreate u 2
%a = @addinspath
run data/packages/symlink.aipz  ' stops here
