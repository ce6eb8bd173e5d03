' The default iterations (quadratic hill climbing) reach an ordinary maximum
' in a few steps where a regressor sits beside its own square, so that the
' likelihood is all but flat along one direction: the Swiss labour-force
' participation data with INCOME and INCOME^2 (make_swisslabor_reference.py,
' statsmodels' Newton fits). Logit, probit, extreme value, Poisson and the
' binomial GLM, from the default start and from zeros (S=0), match the
' reference to the digits printed and say "Convergence achieved" after at
' most 15 iterations (a Marquardt factor held at a floor crawls along that
' direction for thousands).
include ../../../lang/tests/programs/_fn_checks
include _table_lines
wfopen data/swisslabor.csv
include _swisslabor_reference
series inc2 = income^2
series age2 = age^2
series kids = youngkids + oldkids
%x = "c income inc2 age age2 education youngkids oldkids foreign"

' The fit against ref_<name>: its coefficients, standard errors (but for
' the GLM, whose default scales them by n/(n-k)), log likelihood and the
' iterations its output names.
subroutine checkfit(equation e, string %name, string %ref, scalar k, scalar ses)
  for !j = 1 to k
    call within(%name + " coef " + @str(!j), e.@coefs(!j), ref_{%ref}_b{!j}, 1e-6)
    if ses then
      call within(%name + " s.e. " + @str(!j), e.@stderrs(!j), ref_{%ref}_se{!j}, 1e-6)
    endif
  next
  call within(%name + " logl", e.@logl, ref_{%ref}_ll, 1e-10)
  freeze(tf_out) e.output
  scalar tf_row = 0
  call findline(tf_out, "Convergence achieved after ", tf_row)
  if tf_row = 0 then
    call fail(%name + " does not say it converged")
  else
    !iterations = @val(@word(tf_out(tf_row, 1), 4))
    if !iterations > 15 then
      call fail(%name + " took " + @str(!iterations) + " iterations")
    endif
  endif
  delete tf_out
endsub

for !zero = 0 to 1
  %s = ""
  if !zero then
    %s = "s=0"
  endif
  equation e1.logit({%s}) part {%x}
  call checkfit(e1, "logit " + %s, "logit", 9, 1)
  equation e2.probit({%s}) part {%x}
  call checkfit(e2, "probit " + %s, "probit", 9, 1)
  equation e3.binary({%s}, d=x) part {%x}
  call checkfit(e3, "extreme value " + %s, "extreme", 9, 1)
  equation e4.count({%s}) kids c income inc2 age age2 education foreign
  call checkfit(e4, "Poisson " + %s, "poisson", 7, 1)
next
equation e5.glm(family=binomial) part {%x}
call checkfit(e5, "binomial GLM", "logit", 9, 0)
