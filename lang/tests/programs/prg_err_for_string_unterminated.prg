' expect: For statement unterminated
' A FOR over words without NEXT is refused before the program runs, as the
' numeric FOR is; so is one that a WEND tries to close.
seterr "a line ran although the program does not pre-scan"
!n = 0
while !n < 1
  for %w a b c ' stops here
    !n = 1
wend
