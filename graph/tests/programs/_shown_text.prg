' The texts a saved EPS picture shows, one character a line there, joined
' into %shown.
subroutine readshown(string %file)
  if @isobject("shown_eps") then
    delete shown_eps
  endif
  text shown_eps
  shown_eps.append(file) {%file}
  %shown = ""
  for !sh_i = 1 to shown_eps.@linecount
    %sh_line = shown_eps.@line(!sh_i)
    if @left(%sh_line, 1) = "(" and @right(%sh_line, 6) = ") show" then
      if @len(%sh_line) = 8 then
        %shown = %shown + @mid(%sh_line, 2, 1)
      endif
      if @len(%sh_line) = 9 then
        %shown = %shown + @mid(%sh_line, 3, 1)
      endif
    endif
  next
  delete shown_eps
endsub

' The picture read last must show the text.
subroutine shows(string %want)
  if @instr(%shown, %want) = 0 then
    seterr "the picture does not show [" + %want + "] but [" + %shown + "]"
  endif
endsub

' The whole texts a saved EPS picture shows (labels drawn in one piece),
' joined into %labels between bars.
subroutine readlabels(string %file)
  if @isobject("shown_eps") then
    delete shown_eps
  endif
  text shown_eps
  shown_eps.append(file) {%file}
  %labels = "|"
  for !sh_i = 1 to shown_eps.@linecount
    %sh_line = shown_eps.@line(!sh_i)
    if @left(%sh_line, 1) = "(" and @right(%sh_line, 6) = ") show" then
      %labels = %labels + @mid(%sh_line, 2, @len(%sh_line) - 7) + "|"
    endif
  next
  delete shown_eps
endsub

' The pictures read last by readlabels must show the label.
subroutine haslabel(string %want)
  if @instr(%labels, "|" + %want + "|") = 0 then
    seterr "the picture has no label [" + %want + "] but " + %labels
  endif
endsub
