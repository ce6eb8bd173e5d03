' Checks shared by the programs of the independence and random walk tests.
' Each stops the program, naming what it checked, when the result is not
' the one wanted.

' The number in a cell of a table (as the view shows it, read back with
' @VAL), within an absolute tolerance.
subroutine cellnear(table vc_t, scalar vc_row, scalar vc_col, scalar vc_want, scalar vc_tol)
  %vc_text = vc_t(vc_row, vc_col)
  !vc_got = @val(%vc_text)
  %vc_at = vc_t.@name + "(" + @str(vc_row) + ", " + @str(vc_col) + ")"
  if @isna(!vc_got) or @abs(!vc_got - vc_want) > vc_tol then
    call fail(%vc_at + " shows [" + %vc_text + "], not " + @str(vc_want, "g17"))
  endif
endsub

' The text of a cell of a table, blanks around it left out.
subroutine celltext(table vc_t, scalar vc_row, scalar vc_col, string %want)
  %vc_text = @trim(vc_t(vc_row, vc_col))
  ' An empty text compares as missing: the "#" keeps it comparable.
  if "#" + %vc_text <> "#" + %want then
    call fail(vc_t.@name + "(" + @str(vc_row) + ", " + @str(vc_col) + ") shows [" + %vc_text + "], not [" + %want + "]")
  endif
endsub

' The value of an element, NA included, against the value wanted.
subroutine same(string %what, scalar vc_got, scalar vc_want)
  !vc_bad = @isna(vc_got) <> @isna(vc_want)
  if !vc_bad = 0 and @isna(vc_want) = 0 then
    !vc_bad = @abs(vc_got - vc_want) > 1e-12 * (1 + @abs(vc_want))
  endif
  if !vc_bad then
    call fail(%what + " is " + @str(vc_got, "g17") + ", not " + @str(vc_want, "g17"))
  endif
endsub

' The statement fails with one error whose message holds the text wanted,
' and the program goes on.
subroutine fails(string %statement, string %want)
  clearerrs
  setmaxerrs 2
  {%statement}
  %vc_message = @lasterrstr
  !vc_count = @errorcount
  clearerrs
  setmaxerrs 1
  if !vc_count <> 1 then
    call fail(%statement + " should fail with " + %want)
  endif
  if @instr(%vc_message, %want) = 0 then
    call fail(%statement + " fails with [" + %vc_message + "], not with " + %want)
  endif
endsub

subroutine fail(string %message)
  seterr %message
endsub

' The first row at or after vc_from whose first column reads the text
' (blanks around it left out) goes to !vc_row; 0 when none does.
subroutine findrow(table vc_t, string %vc_text, scalar vc_from)
  !vc_row = 0
  for !vc_r = vc_from to vc_from + 80
    %vc_cell = @trim(vc_t(!vc_r, 1))
    if "#" + %vc_cell = "#" + %vc_text then
      !vc_row = !vc_r
      exitloop
    endif
  next
  if !vc_row = 0 then
    call fail(vc_t.@name + " has no row " + %vc_text)
  endif
endsub
