' Checks of a panel estimate against the reference values of
' _panel_estimates_reference.prg, named ref_<case>_<value>.
include ../../../lang/tests/programs/_fn_checks
include _panel_estimates_reference

' The three coefficients and their standard errors.
subroutine coefsmatch(string %eq, string %case)
  for !pc_i = 1 to 3
    %pc_b = "ref_" + %case + "_b" + @str(!pc_i - 1)
    %pc_s = "ref_" + %case + "_s" + @str(!pc_i - 1)
    call nearscalar(%eq + ".@coefs(" + @str(!pc_i) + ")", {%pc_b}, 1e-7)
    call nearscalar(%eq + ".@stderrs(" + @str(!pc_i) + ")", {%pc_s}, 1e-7)
  next
endsub

' The statistics of a least-squares fit.
subroutine statsmatch(string %eq, string %case)
  %pc_r = "ref_" + %case + "_ssr"
  call nearscalar(%eq + ".@ssr", {%pc_r}, 1e-8)
  %pc_r = "ref_" + %case + "_r2"
  call nearscalar(%eq + ".@r2", {%pc_r}, 1e-8)
  %pc_r = "ref_" + %case + "_se"
  call nearscalar(%eq + ".@se", {%pc_r}, 1e-8)
  %pc_r = "ref_" + %case + "_dw"
  call nearscalar(%eq + ".@dw", {%pc_r}, 1e-8)
  %pc_r = "ref_" + %case + "_logl"
  call nearscalar(%eq + ".@logl", {%pc_r}, 1e-8)
endsub

' The frozen output table has a row whose first or second cell is the text.
subroutine outputhas(string %table, string %text)
  !pc_found = 0
  for !pc_r = 1 to 45
    %pc_a = {%table}(!pc_r, 1)
    %pc_b = {%table}(!pc_r, 2)
    if %pc_a = %text or %pc_b = %text then
      !pc_found = 1
    endif
  next
  if !pc_found = 0 then
    call fail(%table + " has no row " + %text)
  endif
endsub
