' Checks shared by the workfile programs. Each stops the program, naming
' what it checked, when the value differs from the one wanted.

subroutine same(string %what, scalar got, scalar want)
  if got <> want or @isna(got) <> @isna(want) then
    %wf_message = %what + " is " + @str(got) + ", not " + @str(want)
    seterr %wf_message
  endif
endsub

subroutine sametext(string %what, string %got, string %want)
  ' An empty text compares as missing, so the lengths are compared too.
  if @len(%got) <> @len(%want) or %got <> %want then
    %wf_message = %what + " is [" + %got + "], not [" + %want + "]"
    seterr %wf_message
  endif
endsub

' The statement fails with one error whose message holds the text wanted,
' and the program goes on.
subroutine fails(string %statement, string %want)
  clearerrs
  setmaxerrs 2
  {%statement}
  %wf_message = @lasterrstr
  !wf_count = @errorcount
  clearerrs
  setmaxerrs 1
  if !wf_count <> 1 then
    %wf_message = %statement + " should fail with " + %want
    seterr %wf_message
  endif
  if @instr(%wf_message, %want) = 0 then
    %wf_message = %statement + " fails with [" + %wf_message + "], not with " + %want
    seterr %wf_message
  endif
endsub

' The same for a statement the program writes out itself, between
' "call expecterror" and "call failedwith(...)", with the message read
' right after it (a CALL forgets the last error): for a statement whose
' first word carries options, which {%statement} does not run.
subroutine expecterror
  clearerrs
  setmaxerrs 2
endsub

subroutine failedwith(string %statement, string %message, scalar count, string %want)
  clearerrs
  setmaxerrs 1
  if count <> 1 then
    %wf_message = %statement + " should fail with " + %want
    seterr %wf_message
  endif
  if @instr(%message, %want) = 0 then
    %wf_message = %statement + " fails with [" + %message + "], not with " + %want
    seterr %wf_message
  endif
endsub
