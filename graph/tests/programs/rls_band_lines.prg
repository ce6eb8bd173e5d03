' The recursive residuals and CUSUM graphs draw their bands as they show
' them in the legend: two lines in the band's own colour beside the line
' in the first colour, and no filled area. Over 50 observations of an
' equation with 2 coefficients the recursive residuals run from the third
' observation (48 points, 47 joins) and their standard errors from the
' fourth (47 points, 46 joins for each of the two band lines); the CUSUM
' and its 5% lines run over the same 48 observations.
include _graph_checks
wfcreate a 1951 2000
series x = @trend + 1
series y = 2 + 0.5*x + @sin(x)
equation eq1.ls y c x

' The strokes of the EPS file inside its plot (!rls_blue, !rls_red,
' !rls_other) and after it, in the legend (!rls_keyblue, !rls_keyred), by
' the colour set before each; !rls_fills counts filled polygons.
subroutine readrls(string %file)
  if @isobject("rls_eps") then
    delete rls_eps
  endif
  text rls_eps
  rls_eps.append(file) {%file}
  !rls_blue = 0
  !rls_red = 0
  !rls_other = 0
  !rls_keyblue = 0
  !rls_keyred = 0
  !rls_fills = 0
  !in_plot = 0
  !after_plot = 0
  %colour = ""
  for !i = 1 to rls_eps.@linecount
    %line = rls_eps.@line(!i)
    if @right(%line, 12) = " setrgbcolor" then
      %colour = %line
    endif
    if @right(%line, 9) = " rectclip" then
      !in_plot = 1
    endif
    if %line = "initclip" and !in_plot = 1 then
      !in_plot = 0
      !after_plot = 1
    endif
    if @left(%line, 13) = "/PolyforFill " then
      !rls_fills = !rls_fills + 1
    endif
    if @right(%line, 14) = " lineto stroke" then
      if !in_plot = 1 then
        if %colour = "0 0 1 setrgbcolor" then
          !rls_blue = !rls_blue + 1
        else
          if %colour = "1 0 0 setrgbcolor" then
            !rls_red = !rls_red + 1
          else
            !rls_other = !rls_other + 1
          endif
        endif
      else
        if !after_plot = 1 and %colour = "0 0 1 setrgbcolor" then
          !rls_keyblue = !rls_keyblue + 1
        endif
        if !after_plot = 1 and %colour = "1 0 0 setrgbcolor" then
          !rls_keyred = !rls_keyred + 1
        endif
      endif
    endif
  next
  delete rls_eps
endsub

subroutine checkrls(string %what, scalar !blue, scalar !red)
  if !rls_blue <> !blue or !rls_red <> !red or !rls_other <> 0 then
    call fail(%what + " draws " + @str(!rls_blue) + " blue, " + @str(!rls_red) + " red and " + @str(!rls_other) + " other joins, not " + @str(!blue) + " and " + @str(!red))
  endif
  if !rls_fills <> 0 then
    call fail(%what + " fills " + @str(!rls_fills) + " areas")
  endif
  if !rls_keyblue <> 1 or !rls_keyred <> 1 then
    call fail(%what + "'s legend keys: " + @str(!rls_keyblue) + " blue and " + @str(!rls_keyred) + " red lines")
  endif
endsub

freeze(grr) eq1.rls(r)
grr.save(t=eps) resid
call readrls("resid.eps")
call checkrls("the recursive residuals", 47, 92)
freeze(grc) eq1.rls(c)
grc.save(t=eps) cusum
call readrls("cusum.eps")
call checkrls("the CUSUM", 47, 94)
