' The fit of a NIST nonlinear least-squares problem from one of its two
' certified starts with the default options: the coefficients C(1) .. C(k)
' (as the certificate numbers them, not in their order of appearance) and
' the sum of squared residuals must match the certified values to 6
' significant digits, and the output must say that the iterations
' converged. The residuals are differences of the data and fitted values
' held in double precision, each known to about eps |y|, so a sum of squares
' at that level (Lanczos1's 1.4E-25) is known only to 2 sqrt(n SSR) eps
' max|y|, which the comparison allows besides. Each miss is added to
' %nist_misses; call nist_report once all fits are done.
%nist_misses = ""

subroutine nist_fit(string %problem, scalar start)
  call nist_fit_with(%problem, start, "")
endsub

' The same with estimation options (such as "m=2000").
subroutine nist_fit_with(string %problem, scalar start, string %options)
  pageselect {%problem}
  !nist_k = @rows(nist_certified)
  for !nist_i = 1 to !nist_k
    if start = 1 then
      c(!nist_i) = nist_start1(!nist_i)
    else
      c(!nist_i) = nist_start2(!nist_i)
    endif
  next
  %nist_at = %problem + " from start " + @str(start)
  %nist_model = nist_model
  if %options = "" then
    equation nist_eq.ls {%nist_model}
  else
    equation nist_eq.ls({%options}) {%nist_model}
  endif
  for !nist_i = 1 to !nist_k
    !nist_want = nist_certified(!nist_i)
    !nist_got = c(!nist_i)
    if @isna(!nist_got) or @abs(!nist_got - !nist_want) > 1e-6 * @abs(!nist_want) then
      %nist_misses = %nist_misses + "; " + %nist_at + ": C(" + @str(!nist_i) + ") = " + @str(!nist_got, "g12") + ", not " + @str(!nist_want, "g12")
    endif
  next
  !nist_got = nist_eq.@ssr
  !nist_rounding = 2 * @sqrt(@obs(y) * nist_ssr) * 2.3e-16 * @max(@abs(y))
  if @isna(!nist_got) or @abs(!nist_got - nist_ssr) > 1e-6 * nist_ssr + !nist_rounding then
    %nist_misses = %nist_misses + "; " + %nist_at + ": SSR = " + @str(!nist_got, "g12") + ", not " + @str(nist_ssr, "g12")
  endif
  freeze(nist_table) nist_eq.output
  !nist_converged = 0
  for !nist_r = 1 to 12
    if @instr(nist_table(!nist_r, 1), "Convergence achieved after") = 1 then
      !nist_converged = 1
    endif
  next
  if !nist_converged = 0 then
    %nist_misses = %nist_misses + "; " + %nist_at + ": no convergence line"
  endif
  delete nist_table nist_eq
endsub

' Both starts of a problem.
subroutine nist_both(string %problem)
  call nist_fit(%problem, 1)
  call nist_fit(%problem, 2)
endsub

' A start from which the default options cannot reach the certified values:
' the output must say so rather than claim convergence.
subroutine nist_unreached(string %problem, scalar start)
  pageselect {%problem}
  for !nist_i = 1 to @rows(nist_certified)
    if start = 1 then
      c(!nist_i) = nist_start1(!nist_i)
    else
      c(!nist_i) = nist_start2(!nist_i)
    endif
  next
  %nist_model = nist_model
  equation nist_eq.ls {%nist_model}
  freeze(nist_table) nist_eq.output
  !nist_said = 0
  for !nist_r = 1 to 12
    if @instr(nist_table(!nist_r, 1), "Convergence not achieved after") = 1 then
      !nist_said = 1
    endif
  next
  if !nist_said = 0 then
    %nist_misses = %nist_misses + "; " + %problem + " from start " + @str(start) + ": no non-convergence line"
  endif
  delete nist_table nist_eq
endsub

subroutine nist_report
  if %nist_misses <> "" then
    seterr @mid(%nist_misses, 3)
  endif
endsub
