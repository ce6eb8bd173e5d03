' A view cell against the value wanted, to the last digit it shows (six
' decimals, or seven significant digits).
subroutine nearcell(string %what, scalar got, scalar want)
  if @isna(got) or @abs(got - want) > 6e-7 + 1e-6 * @abs(want) then
    call fail(%what + " gives " + @str(got, "g10") + ", not " + @str(want, "g10"))
  endif
endsub
