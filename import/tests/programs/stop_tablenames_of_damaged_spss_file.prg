' expect: does not match expected format
' A file with the extension of an SPSS system file whose bytes are no
' such file is refused with the dataset library's error, naming the file.
%t = @tablenames("data/not_a_system_file.sav") ' stops here
