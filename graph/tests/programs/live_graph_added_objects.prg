' The texts, lines and shades added to a graph that updates from its data,
' and the look its commands set, stay with it when a change of the data
' rebuilds it, on each member of a multiple graph: the rebuilt graph's EPS picture is the same file as that
' of the same graph made anew from the changed data with the same commands.
' What the build makes itself is not drawn twice: a title the graph's text
' took the place of stays away, and the axis text of a histogram
' comes once.
include _shown_text
wfcreate a 1970 1999
series x = @trend
series y = 30 - @trend

' The same picture, line for line.
subroutine samefile(string %a, string %b)
  text sf_a
  sf_a.append(file) {%a}
  text sf_b
  sf_b.append(file) {%b}
  if sf_a.@linecount <> sf_b.@linecount or sf_a.@linecount < 100 then
    %message = %a + " has " + @str(sf_a.@linecount) + " lines, " + %b + " " + @str(sf_b.@linecount)
    seterr %message
  endif
  for !sf_i = 1 to sf_a.@linecount
    if sf_a.@line(!sf_i) <> sf_b.@line(!sf_i) then
      %message = %a + " and " + %b + " differ at line " + @str(!sf_i) + ": " + sf_a.@line(!sf_i) + " | " + sf_b.@line(!sf_i)
      seterr %message
    endif
  next
  delete sf_a sf_b
endsub

' The adds: a shade, a dashed line and texts above and below.
subroutine adds(string %g)
  {%g}.draw(shade, b) 1980 1985
  {%g}.draw(dashed, l) 5
  {%g}.addtext(t) "Oil shock"
  {%g}.addtext(b) "Source: made up"
endsub

' The adds and the look set by commands: a legend typed, a log scale, a
' colour, the legend's place.
subroutine edits(string %g)
  call adds(%g)
  {%g}.name(1) Renamed
  {%g}.axis(left) log
  {%g}.setelem(1) lcolor(green)
  {%g}.legend position(bl)
endsub

' The shade's colour, counted in a picture.
subroutine countshades(string %file)
  text cs_eps
  cs_eps.append(file) {%file}
  !shades = 0
  for !cs_i = 2 to cs_eps.@linecount
    if cs_eps.@line(!cs_i) = "PolyforFill fill" and cs_eps.@line(!cs_i - 1) = "0.917647058824 0.917647058824 0.917647058824 setrgbcolor" then
      !shades = !shades + 1
    endif
  next
  delete cs_eps
endsub

' The graph of the type over the series, with the adds, updating from
' its data; the data changed, it is rebuilt and saved; the same graph made
' anew with the adds after the change is saved beside it.
subroutine rebuilt(string %g, string %type, string %series)
  series x = @trend
  graph {%g}.{%type} {%series}
  {%g}.setupdate(a)
  call edits(%g)
  series x = 100 + @trend
  {%g}.update
  {%g}.save(t=eps) {%g}_rebuilt
  graph {%g}_fresh.{%type} {%series}
  call edits(%g + "_fresh")
  {%g}_fresh.save(t=eps) {%g}_fresh
  call samefile(%g + "_rebuilt.eps", %g + "_fresh.eps")
endsub

' A multiple graph: the shade on each of its two members, the texts once.
call rebuilt("gm", "line(m)", "x y")
call countshades("gm_rebuilt.eps")
if !shades <> 2 then
  %message = "the rebuilt multiple graph draws " + @str(!shades) + " shades"
  seterr %message
endif
call readshown("gm_rebuilt.eps")
call shows("Oil shock")
call shows("Source: made up")

' A graph of one series: the text above takes the title's place, there and
' after the rebuild.
call rebuilt("gs", "line", "x")
call countshades("gs_rebuilt.eps")
if !shades <> 1 then
  %message = "the rebuilt single graph draws " + @str(!shades) + " shades"
  seterr %message
endif

' A histogram's own axis text, with the added ones.
call rebuilt("gd", "distplot", "x @ hist")

' A type changed by its command keeps the adds, its look the type's own:
' the bar graph is the one made with the adds.
series x = @trend
graph gt.line x y
gt.setupdate(a)
call adds("gt")
gt.bar
gt.save(t=eps) gt_bar
graph gt_fresh.bar x y
call adds("gt_fresh")
gt_fresh.save(t=eps) gt_fresh
call samefile("gt_bar.eps", "gt_fresh.eps")

' Rebuilt again after the workfile is saved and opened: the adds and the
' look came through the file.
wfsave adds
wfopen adds
series x = 200 + @trend
gm.update
gm.save(t=eps) gm_reopened
delete gm_fresh
graph gm_fresh.line(m) x y
call edits("gm_fresh")
gm_fresh.save(t=eps) gm_fresh_reopened
call samefile("gm_reopened.eps", "gm_fresh_reopened.eps")
