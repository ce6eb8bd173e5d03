' expect: not found on disk
' LOAD of a databank file that does not exist.
load nothing_here.rat ' stops here
