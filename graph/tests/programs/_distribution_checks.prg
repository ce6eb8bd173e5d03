' Checks shared by the programs of the distribution tests and fits. Each
' stops the program, naming what it checked, when the result is not the one
' wanted.

' The number in a cell of a table (as the view shows it, read back with
' @VAL), within an absolute tolerance.
subroutine cellnear(table dc_t, scalar dc_row, scalar dc_col, scalar dc_want, scalar dc_tol)
  %dc_text = dc_t(dc_row, dc_col)
  !dc_got = @val(%dc_text)
  if @isna(!dc_got) or @abs(!dc_got - dc_want) > dc_tol then
    call fail(dc_t.@name + "(" + @str(dc_row) + ", " + @str(dc_col) + ") shows [" + %dc_text + "], not " + @str(dc_want, "g17"))
  endif
endsub

' The text of a cell of a table, blanks around it left out.
subroutine celltext(table dc_t, scalar dc_row, scalar dc_col, string %want)
  %dc_text = @trim(dc_t(dc_row, dc_col))
  if @len(%dc_text) <> @len(%want) or %dc_text <> %want then
    call fail(dc_t.@name + "(" + @str(dc_row) + ", " + @str(dc_col) + ") shows [" + %dc_text + "], not [" + %want + "]")
  endif
endsub

' The statement fails with one error whose message holds the text wanted,
' and the program goes on.
subroutine fails(string %statement, string %want)
  clearerrs
  setmaxerrs 2
  {%statement}
  %dc_message = @lasterrstr
  !dc_count = @errorcount
  clearerrs
  setmaxerrs 1
  if !dc_count <> 1 then
    call fail(%statement + " should fail with " + %want)
  endif
  if @instr(%dc_message, %want) = 0 then
    call fail(%statement + " fails with [" + %dc_message + "], not with " + %want)
  endif
endsub

subroutine fail(string %message)
  seterr %message
endsub

' The log likelihood row of an EDF test table, within a tolerance.
subroutine loglik(table dc_t, scalar dc_want, scalar dc_tol)
  !dc_found = 0
  for !dc_r = 1 to 60
    if @trim(dc_t(!dc_r, 1)) = "Log likelihood" then
      call cellnear(dc_t, !dc_r, 2, dc_want, dc_tol)
      !dc_found = 1
      exitloop
    endif
  next
  if !dc_found = 0 then
    call fail(dc_t.@name + " has no log likelihood row")
  endif
endsub
