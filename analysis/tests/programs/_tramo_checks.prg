' Checks shared by the TRAMO/SEATS programs.

' The statement fails with one error whose message holds the text wanted,
' and the program goes on.
subroutine fails(string %statement, string %want)
  clearerrs
  setmaxerrs 2
  {%statement}
  %tc_message = @lasterrstr
  !tc_count = @errorcount
  clearerrs
  setmaxerrs 1
  if !tc_count <> 1 then
    seterr %statement + " should fail with " + %want
  endif
  if @instr(%tc_message, %want) = 0 then
    seterr %statement + " fails with [" + %tc_message + "], not with " + %want
  endif
endsub
