' Checks of the recursive least squares programs: a saved series against a
' reference vector over the page's observations, NA where it is NA.
subroutine rlsmatch(string %name, vector want, scalar tol)
  if @isobject("rls_got") then
    delete rls_got
  endif
  series rls_got = {%name}
  for !rls_i = 1 to @rows(want)
    %rls_at = %name + " at observation " + @str(!rls_i)
    if @isna(want(!rls_i)) then
      if not @isna(rls_got(!rls_i)) then
        call fail(%rls_at + " gives " + @str(rls_got(!rls_i), "g17") + ", not NA")
      endif
    else
      call within(%rls_at, rls_got(!rls_i), want(!rls_i), tol)
    endif
  next
endsub
