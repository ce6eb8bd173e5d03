' expect: Add-in package not installed: the folder "ok/../../../x" that it names is not below the add-ins folder
' A table of contents whose folder climbs out of the add-ins folder is
' refused before anything is asked or written.
wfcreate u 2
%a = @addinspath
run data/packages/folder_climb.aipz  ' stops here
