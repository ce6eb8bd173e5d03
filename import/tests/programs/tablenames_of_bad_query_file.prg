' expect: does not match expected format
' A query file whose first line is not "XLODBC" in capitals is refused.
%t = @tablenames("data/lower_case_mark.dqy") ' stops here
