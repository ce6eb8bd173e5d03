' The checks of the programs that write one option in the ways users type
' it: every spelling of NAME=VALUE must give what NAME=VALUE gives.

' The cells of two tables hold the same texts (the line of the date and
' time aside, which may change between two runs).
subroutine sametables(table st_a, table st_b, string %st_what)
  for !st_r = 1 to 60
    for !st_c = 1 to 8
      %st_x = st_a(!st_r, !st_c)
      %st_y = st_b(!st_r, !st_c)
      if @left(%st_x, 5) <> "Date:" and (@len(%st_x) <> @len(%st_y) or %st_x <> %st_y) then
        call fail(%st_what + " shows [" + %st_y + "] at (" + @str(!st_r) + ", " + @str(!st_c) + "), not [" + %st_x + "]")
      endif
    next
  next
endsub

' Spelling !i of NAME=VALUE in %spelled: blanks around "=", the name in
' capitals with the value capitalized, a blank before "=" alone, a tab
' before "=" and one after it, and a tab and blanks together.
subroutine spelled(scalar sp_i, string %sp_name, string %sp_value)
  %sp_tab = @chr(9)
  if sp_i = 1 then
    %spelled = %sp_name + " = " + %sp_value
  endif
  if sp_i = 2 then
    %spelled = @upper(%sp_name) + "=" + @upper(@left(%sp_value, 1)) + @mid(%sp_value, 2)
  endif
  if sp_i = 3 then
    %spelled = %sp_name + " =" + %sp_value
  endif
  if sp_i = 4 then
    %spelled = %sp_name + %sp_tab + "=" + %sp_tab + %sp_value
  endif
  if sp_i = 5 then
    %spelled = @lower(%sp_name) + " " + %sp_tab + "= " + %sp_value
  endif
endsub

' The statement %stmt with _O_ standing for the option, run with NAME=VALUE
' and with each other spelling: where it freezes a table into _T_ the
' tables are the same cell by cell, and where %check is given (a scalar
' expression read after each run) its values are the same. With `made`, the
' value names an object the statement makes, deleted after each run.
subroutine samespellings(string %ss_stmt, string %ss_name, string %ss_value, string %ss_check, scalar made)
  %ss_run = @replace(@replace(%ss_stmt, "_T_", "ss_want"), "_O_", %ss_name + "=" + %ss_value)
  {%ss_run}
  if %ss_check <> "" then
    !ss_want = {%ss_check}
  endif
  if made then
    delete {%ss_value}
  endif
  for !ss_i = 1 to 5
    call spelled(!ss_i, %ss_name, %ss_value)
    %ss_run = @replace(@replace(%ss_stmt, "_T_", "ss_got"), "_O_", %spelled)
    {%ss_run}
    if @instr(%ss_stmt, "_T_") > 0 then
      call sametables(ss_want, ss_got, %ss_run)
      delete ss_got
    endif
    if %ss_check <> "" then
      call same(%ss_run + ": " + %ss_check, {%ss_check}, !ss_want)
    endif
    if made then
      delete {%ss_value}
    endif
  next
  if @instr(%ss_stmt, "_T_") > 0 then
    delete ss_want
  endif
endsub
