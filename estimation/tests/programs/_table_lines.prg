' The first row of a table among its first 60 whose first cell starts with
' the text, or 0.
subroutine findline(table t, string %start, scalar row)
  row = 0
  for !r = 1 to 60
    if row = 0 and @left(t(!r, 1), @len(%start)) = %start then
      row = !r
    endif
  next
endsub
