' The cases of the maximiser tables (est_logl_convergence,
' est_sspace_convergence): an object estimated by ML from a start with the
' options, and the maximum it must reach or the message it must end with.

' The object from the start (C(1), C(2), ...) with the options; the closing
' line of its iterations in the output.
subroutine estimate(string %obj, string %start, string %opts)
  c = 0
  for !i = 1 to @wcount(%start)
    c(!i) = @val(@word(%start, !i))
  next
  if %opts = "" then
    {%obj}.ml
  else
    {%obj}.ml({%opts})
  endif
  if @isobject("case_out") then
    delete case_out
  endif
  freeze(case_out) {%obj}.output
  %case_line = ""
  for !r = 1 to 12
    %l = case_out(!r, 1)
    if @left(%l, 12) = "Convergence " or @left(%l, 8) = "Failure " then
      %case_line = %l
      exitloop
    endif
  next
  %case = %obj + ".ml(" + %opts + ") from " + %start
endsub

' "Convergence achieved", the log likelihood to 1e-8 and C(i) to ctol
' relative of the references %wants names.
subroutine reaches(string %obj, string %start, string %opts, scalar ll, string %wants, scalar ctol)
  call estimate(%obj, %start, %opts)
  if @len(@left(%case_line, 21)) <> @len("Convergence achieved ") or @left(%case_line, 21) <> "Convergence achieved " then
    call fail(%case + " ends with " + %case_line)
  endif
  call within(%case + ": log likelihood", {%obj}.@logl, ll, 1e-8)
  for !i = 1 to @wcount(%wants)
    %w = @word(%wants, !i)
    call within(%case + ": C(" + @str(!i) + ")", c(!i), {%w}, ctol)
  next
endsub

' The closing line begins with %want.
subroutine stops(string %obj, string %start, string %opts, string %want)
  call estimate(%obj, %start, %opts)
  if @left(%case_line, @len(%want)) <> %want then
    call fail(%case + " ends with " + %case_line + ", not " + %want)
  endif
endsub

' An equation estimated by the command %cmd (which names it %obj), and the
' closing line of its iterations in the output.
subroutine estimateeq(string %obj, string %cmd)
  {%cmd}
  if @isobject("case_out") then
    delete case_out
  endif
  freeze(case_out) {%obj}.output
  %case_line = ""
  for !r = 1 to 12
    %l = case_out(!r, 1)
    if @left(%l, 12) = "Convergence " or @left(%l, 8) = "Failure " then
      %case_line = %l
      exitloop
    endif
  next
  %case = %cmd
endsub

' The equation's "Convergence achieved", its log likelihood to 1e-8 and
' its coefficients to ctol relative of the references %wants names.
subroutine eqreaches(string %obj, string %cmd, scalar ll, string %wants, scalar ctol)
  call estimateeq(%obj, %cmd)
  if @len(@left(%case_line, 21)) <> @len("Convergence achieved ") or @left(%case_line, 21) <> "Convergence achieved " then
    call fail(%case + " ends with " + %case_line)
  endif
  call within(%case + ": log likelihood", {%obj}.@logl, ll, 1e-8)
  for !i = 1 to @wcount(%wants)
    %w = @word(%wants, !i)
    call within(%case + ": C(" + @str(!i) + ")", {%obj}.@coefs(!i), {%w}, ctol)
  next
endsub

' The equation's or System's closing line begins with %want.
subroutine eqstops(string %obj, string %cmd, string %want)
  call estimateeq(%obj, %cmd)
  if @left(%case_line, @len(%want)) <> %want then
    call fail(%case + " ends with " + %case_line + ", not " + %want)
  endif
endsub
