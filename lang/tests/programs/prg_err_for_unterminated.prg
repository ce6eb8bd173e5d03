' expect: For statement unterminated
' A FOR without NEXT stops the program before its first line runs, even
' inside a subroutine that nothing calls: the program is checked whole.
seterr "a line ran although the program does not pre-scan"
subroutine never
  for !i = 1 to 3 ' stops here
    !j = !i
endsub
