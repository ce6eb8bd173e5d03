' expect: Add-in package not installed: the folder "/tmp/tamrix-addin-folder" that it names is not below the add-ins folder
' So is an absolute folder.
wfcreate u 2
%a = @addinspath
run data/packages/folder_absolute.aipz  ' stops here
