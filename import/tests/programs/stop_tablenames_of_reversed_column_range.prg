' expect: syntax error: range last is less than first '5-3'
' A SAS program whose INPUT statement reads columns 5 to 3 is refused
' with the statement reader's error.
%t = @tablenames("data/reversed_columns.sas") ' stops here
