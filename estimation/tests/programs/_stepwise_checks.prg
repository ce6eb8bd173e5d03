' Checks of a stepwise equation against make_stepwise_reference.py: the
' "Selection Summary" lists the steps wanted ("+X1 -X7": added, removed),
' and the final fit is the least-squares fit on the regressors chosen.
include _table_lines

subroutine stepsare(equation sw_e, string %steps)
  freeze(sw_t) sw_e.output
  !sw_row = 0
  call findline(sw_t, "Added", !sw_row)
  if !sw_row = 0 then
    call findline(sw_t, "Removed", !sw_row)
  endif
  if !sw_row = 0 then
    %sw_message = sw_e.@name + " shows no selection steps"
    seterr %sw_message
  endif
  for !sw_i = 1 to @wcount(%steps)
    %sw_w = @word(%steps, !sw_i)
    %sw_want = "Added " + @mid(%sw_w, 2)
    if @left(%sw_w, 1) = "-" then
      %sw_want = "Removed " + @mid(%sw_w, 2)
    endif
    %sw_got = @trim(sw_t(!sw_row + !sw_i - 1, 1))
    if %sw_got <> %sw_want or @len(%sw_got) <> @len(%sw_want) then
      %sw_message = sw_e.@name + " step " + @str(!sw_i) + " is [" + %sw_got + "], not [" + %sw_want + "]"
      seterr %sw_message
    endif
  next
  %sw_after = @trim(sw_t(!sw_row + @wcount(%steps), 1))
  if @left(%sw_after, 5) = "Added" or @left(%sw_after, 7) = "Removed" then
    %sw_message = sw_e.@name + " has more steps than " + %steps
    seterr %sw_message
  endif
  delete sw_t
endsub

subroutine fitis(equation sw_e, string %regressors)
  equation sw_check.ls y c {%regressors}
  if sw_e.@ncoef <> sw_check.@ncoef or @abs(sw_e.@ssr - sw_check.@ssr) > 1e-9 * sw_check.@ssr then
    %sw_message = sw_e.@name + " is not the fit on C " + %regressors
    seterr %sw_message
  endif
  delete sw_check
endsub
