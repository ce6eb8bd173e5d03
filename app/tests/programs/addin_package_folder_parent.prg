' expect: Add-in package not installed: the folder ".." that it names is not below the add-ins folder
' The parent of the add-ins folder is refused the same way.
wfcreate u 2
%a = @addinspath
run data/packages/folder_up.aipz  ' stops here
