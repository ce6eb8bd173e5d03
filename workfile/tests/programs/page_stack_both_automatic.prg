' expect: the id list and copy list can not both be automatically specified
' PAGESTACK * @ * leaves nothing to tell identifiers from series: an
' internal error, which always stops the program.
wfcreate u 3
series xus = 1
pagestack * @ * ' stops here
