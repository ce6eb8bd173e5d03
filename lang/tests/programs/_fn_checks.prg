' Checks shared by the fn_* programs of the @-functions. Each compares what
' an expression gives with the value wanted and stops the program, naming
' the expression, when they differ.

' The expression as a scalar and in a series (at every observation), within
' a relative tolerance (an absolute one when the value wanted is 0).
subroutine near(string %e, scalar want, scalar tol)
  call nearscalar(%e, want, tol)
  call nearseries(%e, want, tol)
endsub

' The expression as a scalar only: a function that series expressions lack.
subroutine nearscalar(string %e, scalar want, scalar tol)
  scalar fn_x = {%e}
  call within(%e, fn_x, want, tol)
endsub

' The expression in a series only: a function of series expressions alone.
subroutine nearseries(string %e, scalar want, scalar tol)
  series fn_s = {%e}
  for !fn_i = 1 to @obsrange
    call within(%e + " in a series", fn_s(!fn_i), want, tol)
  next
endsub

' The expression as a scalar, and in a series at the observations of the
' current sample (a series assignment leaves the others alone).
subroutine nearinsample(string %e, scalar want, scalar tol)
  call nearscalar(%e, want, tol)
  if @isobject("fn_in") then
    delete fn_in
  endif
  series fn_in = 1
  series fn_s = {%e}
  for !fn_i = 1 to @obsrange
    if @eqna(fn_in(!fn_i), 1) then
      call within(%e + " in a series", fn_s(!fn_i), want, tol)
    endif
  next
endsub

' The expression in a series, observation by observation from the first,
' against the values wanted written as a list of numbers (NA for a missing
' value). Observations outside the current sample are NA.
subroutine nearobs(string %e, string %wants, scalar tol)
  if @isobject("fn_s") then
    delete fn_s
  endif
  series fn_s = {%e}
  for !fn_i = 1 to @wcount(%wants)
    %fn_w = @word(%wants, !fn_i)
    %fn_at = %e + " at observation " + @str(!fn_i)
    if @isna(@val(%fn_w)) then
      if not @isna(fn_s(!fn_i)) then
        call fail(%fn_at + " gives " + @str(fn_s(!fn_i), "g17") + ", not NA")
      endif
    else
      call within(%fn_at, fn_s(!fn_i), @val(%fn_w), tol)
    endif
  next
endsub

' The expression as a matrix of the rows and columns given, against its
' elements written row by row, each a number or an expression without
' blanks (2/3, @sqrt(2), na).
subroutine nearmatrix(string %e, scalar rows, scalar cols, string %wants, scalar tol)
  if @isobject("fn_m") then
    delete fn_m
  endif
  matrix fn_m = {%e}
  if @rows(fn_m) <> rows or @columns(fn_m) <> cols then
    call fail(%e + " is " + @str(@rows(fn_m)) + " x " + @str(@columns(fn_m)) + ", not " + @str(rows) + " x " + @str(cols))
  endif
  if @wcount(%wants) <> rows * cols then
    call fail("the values wanted of " + %e + " are not " + @str(rows) + " x " + @str(cols))
  endif
  !fn_k = 0
  for !fn_r = 1 to rows
    for !fn_c = 1 to cols
      !fn_k = !fn_k + 1
      %fn_w = @word(%wants, !fn_k)
      scalar fn_want = {%fn_w}
      %fn_at = %e + "(" + @str(!fn_r) + ", " + @str(!fn_c) + ")"
      if @isna(fn_want) then
        if not @isna(fn_m(!fn_r, !fn_c)) then
          call fail(%fn_at + " gives " + @str(fn_m(!fn_r, !fn_c), "g17") + ", not NA")
        endif
      else
        call within(%fn_at, fn_m(!fn_r, !fn_c), fn_want, tol)
      endif
    next
  next
endsub

subroutine within(string %what, scalar got, scalar want, scalar tol)
  !fn_scale = @abs(want)
  if !fn_scale = 0 then
    !fn_scale = 1
  endif
  !fn_bad = @isna(got)
  if !fn_bad = 0 then
    !fn_bad = @abs(got - want) > tol * !fn_scale
  endif
  if !fn_bad then
    call fail(%what + " gives " + @str(got, "g17") + ", not " + @str(want, "g17"))
  endif
endsub

' The expression gives NA, as a scalar and in a series, without an error.
subroutine givesna(string %e)
  !fn_n = @errorcount
  scalar fn_x = {%e}
  series fn_s = {%e}
  if @errorcount <> !fn_n or not @isna(fn_x) or not @isna(fn_s(1)) then
    call fail(%e + " should give NA without an error")
  endif
endsub

' The expression as a string and in an alpha series.
subroutine text(string %e, string %want)
  call textscalar(%e, %want)
  alpha fn_a = {%e}
  if fn_a(1) <> %want then
    call fail(%e + " in an alpha series gives [" + fn_a(1) + "], not [" + %want + "]")
  endif
endsub

' The expression as a string only: a function that series expressions lack.
subroutine textscalar(string %e, string %want)
  %fn_t = {%e}
  ' A comparison with an empty text is NA, never true: the lengths tell an
  ' empty result from the one wanted.
  !fn_differs = @len(%fn_t) <> @len(%want)
  if @len(%fn_t) <> @len(%want) or %fn_t <> %want then
    !fn_differs = 1
  endif
  if !fn_differs then
    call fail(%e + " gives [" + %fn_t + "], not [" + %want + "]")
  endif
endsub

' The statement fails with one error whose message holds the text wanted,
' and the program goes on.
subroutine fails(string %statement, string %want)
  clearerrs
  setmaxerrs 2
  {%statement}
  %fn_message = @lasterrstr
  !fn_count = @errorcount
  clearerrs
  setmaxerrs 1
  if !fn_count <> 1 then
    call fail(%statement + " should fail with " + %want)
  endif
  if @instr(%fn_message, %want) = 0 then
    call fail(%statement + " fails with [" + %fn_message + "], not with " + %want)
  endif
endsub

subroutine fail(string %message)
  seterr %message
endsub
