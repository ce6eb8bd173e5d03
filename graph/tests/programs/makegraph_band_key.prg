' MAKEGRAPH after a stochastic solve fills the band around the mean and
' keys it in the legend by a box of the band's own fill, beside the mean's
' line in the first colour; its panels, stacked in a multiple graph under
' an overall title, leave each title, legend and plot its own room. Both
' are read from the saved EPS pictures: the colours of the fills and
' strokes inside and after the plot clips, and the boxes of the plots
' (rectclip) and of the boxed texts, the titles and legends (rectstroke).
include _graph_checks
wfcreate(wf=bands) a 1971 2010
rndseed 5
series g = @trend + nrnd
series cons = 5 + 0.5 * g + nrnd
equation eq1.ls cons c g
model m1
m1.merge eq1
m1.append y = cons + g
m1.solve
m1.makegraph(a) gdet @endog
m1.solveopt(s=a)
m1.stochastic(r=50)
m1.solve

' Reads the picture: %mk_band the colour of the filled band in the plots,
' !mk_bandfills its pieces; after a plot, !mk_keyboxes filled boxes in the
' band's colour, !mk_keylines strokes in the mean's colour and
' !mk_otherkeys strokes in any other colour but the frames' black. The
' plot boxes go to mk_plots and the boxed texts to mk_texts, a row each
' with its left, top, right and bottom.
subroutine readbands(string %file)
  if @isobject("mk_eps") then
    delete mk_eps
  endif
  text mk_eps
  mk_eps.append(file) {%file}
  %mk_band = ""
  !mk_bandfills = 0
  !mk_keyboxes = 0
  !mk_keylines = 0
  !mk_otherkeys = 0
  matrix(20, 4) mk_plots
  matrix(20, 4) mk_texts
  !mk_nplots = 0
  !mk_ntexts = 0
  !mk_inside = 0
  !mk_after = 0
  %colour = ""
  for !i = 1 to mk_eps.@linecount
    %line = mk_eps.@line(!i)
    if @right(%line, 12) = " setrgbcolor" then
      %colour = @left(%line, @len(%line) - 12)
    endif
    if @right(%line, 9) = " rectclip" or @right(%line, 11) = " rectstroke" then
      !x = @val(@word(%line, 1))
      !y = @val(@word(%line, 2))
      !w = @val(@word(%line, 3))
      !h = @val(@word(%line, 4))
      if @right(%line, 9) = " rectclip" then
        !mk_inside = 1
        !mk_nplots = !mk_nplots + 1
        !row = !mk_nplots
        mk_plots(!row, 1) = !x
        mk_plots(!row, 2) = !y + !h
        mk_plots(!row, 3) = !x + !w
        mk_plots(!row, 4) = !y
      else
        !mk_ntexts = !mk_ntexts + 1
        !row = !mk_ntexts
        mk_texts(!row, 1) = !x
        mk_texts(!row, 2) = !y + !h
        mk_texts(!row, 3) = !x + !w
        mk_texts(!row, 4) = !y
      endif
    endif
    if %line = "initclip" and !mk_inside = 1 then
      !mk_inside = 0
      !mk_after = 1
    endif
    if %line = "PolyforFill fill" and !mk_inside = 1 then
      %mk_band = %colour
      !mk_bandfills = !mk_bandfills + 1
    endif
    if !mk_after = 1 and !mk_inside = 0 then
      if %line = "RectforFill" and %colour = %mk_band then
        !mk_keyboxes = !mk_keyboxes + 1
      endif
      if @right(%line, 14) = " lineto stroke" then
        if %colour = "0 0 1" then
          !mk_keylines = !mk_keylines + 1
        else
          if @len(%colour) <> @len("0 0 0") or %colour <> "0 0 0" then
            !mk_otherkeys = !mk_otherkeys + 1
          endif
        endif
      endif
    endif
  next
  delete mk_eps
endsub

' The picture read last keys its band as it fills it: one box of the
' band's colour and one line of the mean's for each of !panels panels.
subroutine bandkeys(string %what, scalar !panels)
  if %mk_band = "" or %mk_band = "0 0 1" or !mk_bandfills = 0 then
    call fail(%what + " fills no band apart from the mean's line")
  endif
  if !mk_keyboxes <> !panels or !mk_keylines <> !panels or !mk_otherkeys <> 0 then
    call fail(%what + "'s keys: " + @str(!mk_keyboxes) + " boxes of the band's colour " + %mk_band + ", " + @str(!mk_keylines) + " lines of the mean's and " + @str(!mk_otherkeys) + " lines of other colours, not " + @str(!panels) + ", " + @str(!panels) + " and 0")
  endif
endsub

' Whether box a of mk_{%a} and box b of mk_{%b} overlap.
subroutine overlap(string %a, scalar !a, string %b, scalar !b)
  !mk_overlap = mk_{%a}(!a, 1) < mk_{%b}(!b, 3) and mk_{%b}(!b, 1) < mk_{%a}(!a, 3) and mk_{%a}(!a, 2) < mk_{%b}(!b, 4) and mk_{%b}(!b, 2) < mk_{%a}(!a, 4)
endsub

' The picture read last has !plots plots and !texts boxed texts, no two of
' them overlapping.
subroutine apart(string %what, scalar !plots, scalar !texts)
  if !mk_nplots <> !plots or !mk_ntexts <> !texts then
    call fail(%what + " has " + @str(!mk_nplots) + " plots and " + @str(!mk_ntexts) + " boxed texts, not " + @str(!plots) + " and " + @str(!texts))
  endif
  for !t = 1 to !mk_ntexts
    for !p = 1 to !mk_nplots
      call overlap("texts", !t, "plots", !p)
      if !mk_overlap then
        call fail(%what + ": boxed text " + @str(!t) + " runs into plot " + @str(!p))
      endif
    next
    for !u = !t + 1 to !mk_ntexts
      call overlap("texts", !t, "texts", !u)
      if !mk_overlap then
        call fail(%what + ": boxed texts " + @str(!t) + " and " + @str(!u) + " overlap")
      endif
    next
  next
endsub

' One variable: the band of two standard errors (S=S) and the confidence
' bounds (S=B), each keyed by a box of its fill.
m1.makegraph(s=s) gse y
gse.save(t=eps) se
call readbands("se.eps")
call bandkeys("the mean with 2 S.E.", 1)
call apart("the mean with 2 S.E.", 1, 2)
m1.makegraph(s=b) gbounds y
gbounds.save(t=eps) bounds
call readbands("bounds.eps")
call bandkeys("the mean with its bounds", 1)

' Both variables, a panel each under the scenario's name: the panels'
' titles and legends and the overall title keep clear of each other and of
' the plots.
m1.makegraph(s=s) gall @endog
gall.save(t=eps) all
call readbands("all.eps")
call bandkeys("the panels with 2 S.E.", 2)
call apart("the panels with 2 S.E.", 2, 5)
' The deterministic actuals and solutions, a panel each with its legend.
gdet.save(t=eps) det
call readbands("det.eps")
call apart("the deterministic panels", 2, 4)
