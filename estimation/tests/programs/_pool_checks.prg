' Checks of pool estimates against the reference values of
' _pool_estimation_reference.prg, named ref_<case>_<value>.
include ../../../lang/tests/programs/_fn_checks
include _pool_estimation_reference

' The first n coefficients and their standard errors.
subroutine poolcoefs(string %eq, string %case, scalar n)
  for !pk_i = 1 to n
    %pk_b = "ref_" + %case + "_b" + @str(!pk_i - 1)
    %pk_s = "ref_" + %case + "_s" + @str(!pk_i - 1)
    call nearscalar(%eq + ".@coefs(" + @str(!pk_i) + ")", {%pk_b}, 1e-7)
    call nearscalar(%eq + ".@stderrs(" + @str(!pk_i) + ")", {%pk_s}, 1e-7)
  next
endsub

' The statistics of a least-squares fit.
subroutine poolstats(string %eq, string %case)
  %pk_r = "ref_" + %case + "_ssr"
  call nearscalar(%eq + ".@ssr", {%pk_r}, 1e-8)
  %pk_r = "ref_" + %case + "_r2"
  call nearscalar(%eq + ".@r2", {%pk_r}, 1e-8)
  %pk_r = "ref_" + %case + "_se"
  call nearscalar(%eq + ".@se", {%pk_r}, 1e-8)
  %pk_r = "ref_" + %case + "_dw"
  call nearscalar(%eq + ".@dw", {%pk_r}, 1e-8)
  %pk_r = "ref_" + %case + "_logl"
  call nearscalar(%eq + ".@logl", {%pk_r}, 1e-8)
endsub

' The statement fails with one error whose message holds the text, and the
' program goes on.
subroutine poolfails(string %statement, string %want)
  clearerrs
  setmaxerrs 2
  {%statement}
  %pk_message = @lasterrstr
  !pk_count = @errorcount
  clearerrs
  setmaxerrs 1
  if !pk_count <> 1 then
    seterr %statement + " should fail with " + %want
  endif
  if @instr(%pk_message, %want) = 0 then
    seterr %statement + " fails with [" + %pk_message + "], not with " + %want
  endif
endsub

' The frozen table has a row whose first or second cell is the text.
subroutine outputhas(string %table, string %text)
  !pk_found = 0
  for !pk_r = 1 to 60
    %pk_a = {%table}(!pk_r, 1)
    %pk_b = {%table}(!pk_r, 2)
    if %pk_a = %text or %pk_b = %text then
      !pk_found = 1
    endif
  next
  if !pk_found = 0 then
    call fail(%table + " has no row " + %text)
  endif
endsub

' !pk_row: the first row of the frozen table whose first cell is the text,
' 0 when none is.
subroutine rowof(string %table, string %text)
  !pk_row = 0
  for !pk_r = 60 to 1 step -1
    %pk_a = {%table}(!pk_r, 1)
    if %pk_a = %text then
      !pk_row = !pk_r
    endif
  next
endsub
