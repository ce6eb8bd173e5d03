' Checks of a differenced GMM estimate against the reference values of
' _panel_gmm_reference.prg, named ref_<case>_<value>.
include ../../../lang/tests/programs/_fn_checks
include _panel_gmm_reference

' The two coefficients, their standard errors, the sum of squared
' residuals, the J-statistic and the transformed dependent variable's mean
' and S.D.; R-squared and Durbin-Watson are NA for a differenced model.
subroutine gmmmatch(string %eq, string %case)
  for !gc_i = 1 to 2
    %gc_b = "ref_" + %case + "_b" + @str(!gc_i - 1)
    %gc_s = "ref_" + %case + "_s" + @str(!gc_i - 1)
    call nearscalar(%eq + ".@coefs(" + @str(!gc_i) + ")", {%gc_b}, 1e-7)
    call nearscalar(%eq + ".@stderrs(" + @str(!gc_i) + ")", {%gc_s}, 1e-7)
  next
  %gc_r = "ref_" + %case + "_ssr"
  call nearscalar(%eq + ".@ssr", {%gc_r}, 1e-8)
  %gc_r = "ref_" + %case + "_j"
  call nearscalar(%eq + ".@jstat", {%gc_r}, 1e-7)
  %gc_r = "ref_" + %case + "_mean"
  call nearscalar(%eq + ".@meandep", {%gc_r}, 1e-9)
  %gc_r = "ref_" + %case + "_sd"
  call nearscalar(%eq + ".@sddep", {%gc_r}, 1e-9)
  if not @isna({%eq}.@r2) or not @isna({%eq}.@dw) then
    call fail(%eq + " shows an R-squared or Durbin-Watson")
  endif
endsub
