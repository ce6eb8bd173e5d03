' DRAW on the bottom axis of an undated page takes observation numbers:
' draw(shade, bottom) 3 6 shades the third to the sixth observation, where
' the same shade of a dated page of as many observations (1992 to 1995 of
' 1990 to 1999) lies. (A comparison with an empty text is never true: the
' lengths are compared too.)
include _graph_checks

' The corners of the filled polygons a saved EPS picture draws, joined into
' %fills.
subroutine readfills(string %file)
  if @isobject("fills_eps") then
    delete fills_eps
  endif
  text fills_eps
  fills_eps.append(file) {%file}
  %fills = ""
  for !rf_i = 1 to fills_eps.@linecount
    if fills_eps.@line(!rf_i) = "/PolyforFill {newpath" then
      for !rf_k = 1 to 4
        %fills = %fills + fills_eps.@line(!rf_i + !rf_k) + ";"
      next
    endif
  next
  delete fills_eps
endsub

wfcreate a 1990 1999
series x = @trend
graph gd.line x
gd.draw(shade, bottom) 1992 1995
gd.save(t=eps) dated
call readfills("dated.eps")
%dated = %fills
if @len(%dated) = 0 then
  call fail("the dated page's shade drew nothing")
endif

wfcreate(wf=plain) u 10
series x = @trend
graph gu.line x
gu.save(t=eps) bare
call readfills("bare.eps")
if @len(%fills) > 0 then
  call fail("a graph without shades fills " + %fills)
endif
gu.draw(shade, bottom) 3 6
gu.save(t=eps) undated
call readfills("undated.eps")
if @len(%fills) <> @len(%dated) or %fills <> %dated then
  call fail("the undated page's shade 3 6 fills [" + %fills + "], not [" + %dated + "]")
endif
