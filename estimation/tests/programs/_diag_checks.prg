' The text of a table cell, blanks around it left out, against the text
' wanted; an empty cell counts as a mismatch (a string comparison with an
' empty text does not).
subroutine cellis(table dc_t, scalar dc_row, scalar dc_col, string %want)
  %dc_text = @trim(dc_t(dc_row, dc_col))
  if @len(%dc_text) <> @len(%want) or %dc_text <> %want then
    %dc_message = dc_t.@name + "(" + @str(dc_row) + ", " + @str(dc_col) + ") shows [" + %dc_text + "], not [" + %want + "]"
    seterr %dc_message
  endif
endsub
