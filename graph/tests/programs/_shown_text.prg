' The text of an EPS string in %unescaped: its octal escapes (the bytes of
' the code page above 127) and escaped parentheses and backslashes read.
subroutine epsunescape(string %in)
  %unescaped = ""
  !ue_i = 1
  while !ue_i <= @len(%in)
    %ue_c = @mid(%in, !ue_i, 1)
    if %ue_c = "\" then
      %ue_d = @mid(%in, !ue_i + 1, 3)
      if @len(%ue_d) = 3 and @instr("01234567", @left(%ue_d, 1)) > 0 and @instr("01234567", @mid(%ue_d, 2, 1)) > 0 and @instr("01234567", @right(%ue_d, 1)) > 0 then
        %unescaped = %unescaped + @chr(64 * @val(@left(%ue_d, 1)) + 8 * @val(@mid(%ue_d, 2, 1)) + @val(@right(%ue_d, 1)))
        !ue_i = !ue_i + 4
      else
        %unescaped = %unescaped + @mid(%in, !ue_i + 1, 1)
        !ue_i = !ue_i + 2
      endif
    else
      %unescaped = %unescaped + %ue_c
      !ue_i = !ue_i + 1
    endif
  wend
endsub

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
      call epsunescape(@mid(%sh_line, 2, @len(%sh_line) - 7))
      if @len(%unescaped) = 1 then
        %shown = %shown + %unescaped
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
' joined into %labels between bars, their escapes read.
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
      call epsunescape(@mid(%sh_line, 2, @len(%sh_line) - 7))
      %labels = %labels + %unescaped + "|"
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
