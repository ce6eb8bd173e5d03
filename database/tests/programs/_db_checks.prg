' Checks shared by the store and fetch programs: a value that must be there
' (NA fails, since a comparison with NA never holds) and one that must be NA.
subroutine is(string %what, scalar got, scalar want)
  !db_bad = @isna(got)
  if !db_bad = 0 then
    !db_bad = got <> want
  endif
  if !db_bad then
    %db_m = %what + " gives " + @str(got) + ", not " + @str(want)
    seterr %db_m
  endif
endsub

subroutine isna(string %what, scalar got)
  if @isna(got) = 0 then
    %db_m = %what + " gives " + @str(got) + ", not NA"
    seterr %db_m
  endif
endsub

subroutine sametext(string %what, string %got, string %want)
  ' An empty text compares as missing, so the lengths are compared too.
  if @len(%got) <> @len(%want) or %got <> %want then
    %db_m = %what + " reads [" + %got + "], not [" + %want + "]"
    seterr %db_m
  endif
endsub
