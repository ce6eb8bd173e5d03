' The marks a saved EPS picture draws inside its plot areas (between a
' plot's clip and its reset): !marks_symbols circles (the default symbol),
' !marks_joins stroked line segments and !marks_fills filled rectangles
' (bars). %marks_head is the file's first line, its signature.
subroutine readmarks(string %file)
  if @isobject("marks_eps") then
    delete marks_eps
  endif
  text marks_eps
  marks_eps.append(file) {%file}
  %marks_head = marks_eps.@line(1)
  !marks_symbols = 0
  !marks_joins = 0
  !marks_fills = 0
  !mk_inside = 0
  for !mk_i = 1 to marks_eps.@linecount
    %mk_line = marks_eps.@line(!mk_i)
    if @right(%mk_line, 9) = " rectclip" then
      !mk_inside = 1
    endif
    if %mk_line = "initclip" then
      !mk_inside = 0
    endif
    if !mk_inside = 1 then
      if @right(%mk_line, 10) = " 0 360 arc" then
        !marks_symbols = !marks_symbols + 1
      endif
      if @right(%mk_line, 14) = " lineto stroke" then
        !marks_joins = !marks_joins + 1
      endif
      if %mk_line = "RectforFill" then
        !marks_fills = !marks_fills + 1
      endif
    endif
  next
  delete marks_eps
endsub

' The picture read last is an EPS file drawing the symbols and joins.
subroutine drawsmarks(string %what, scalar !symbols, scalar !joins)
  if @len(@left(%marks_head, 10)) <> @len("%!PS-Adobe") or @left(%marks_head, 10) <> "%!PS-Adobe" then
    %mk_message = %what + " is not an EPS file: " + %marks_head
    seterr %mk_message
  endif
  if !marks_symbols <> !symbols or !marks_joins <> !joins then
    %mk_message = %what + " draws " + @str(!marks_symbols) + " symbols and " + @str(!marks_joins) + " joins, not " + @str(!symbols) + " and " + @str(!joins)
    seterr %mk_message
  endif
endsub

' The filled shapes of a saved EPS picture: !marks_slices pie slices and
' !marks_pieces polygons (the pieces of areas and bands), a polygon that
' is painted again at once, for its edge, counted once.
subroutine readpieces(string %file)
  if @isobject("marks_eps") then
    delete marks_eps
  endif
  text marks_eps
  marks_eps.append(file) {%file}
  !marks_slices = 0
  !marks_pieces = 0
  %mk_poly = ""
  %mk_last = "(none)"
  !mk_inpoly = 0
  for !mk_i = 1 to marks_eps.@linecount
    %mk_line = marks_eps.@line(!mk_i)
    if %mk_line = "pie fill" then
      !marks_slices = !marks_slices + 1
    endif
    if @left(%mk_line, 13) = "/PolyforFill " then
      !mk_inpoly = 1
      %mk_poly = ""
    else
      if !mk_inpoly = 1 then
        if @left(%mk_line, 9) = "closepath" then
          !mk_inpoly = 0
          if @len(%mk_poly) <> @len(%mk_last) or %mk_poly <> %mk_last then
            !marks_pieces = !marks_pieces + 1
          endif
          %mk_last = %mk_poly
        else
          %mk_poly = %mk_poly + %mk_line + ";"
        endif
      endif
    endif
  next
  delete marks_eps
endsub

' Saves the graph NAME as NAME.eps, which must draw the symbols and joins
' given, and reads its filled shapes (readpieces).
subroutine drawsgraph(string %g, scalar !symbols, scalar !joins)
  {%g}.save(t=eps) {%g}
  call readmarks(%g + ".eps")
  call drawsmarks(%g, !symbols, !joins)
  call readpieces(%g + ".eps")
endsub
