' expect: not found on disk
' TSDFETCH of a file that is not there.
wfcreate q 2000q1 2001q4
tsdfetch nosuchfile ' stops here
