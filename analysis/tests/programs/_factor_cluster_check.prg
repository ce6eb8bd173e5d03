' Stops the program, naming the case, unless each row of the factor
' object's rotated loadings holds one loading equal in size to LAM's
' non-zero one and one loading of zero, whichever the column order.
subroutine clusters(string %f, string %case)
  matrix cl_r = {%f}.@rloadings
  !cl_worst = 0
  for !cl_i = 1 to 6
    !cl_a = @abs(cl_r(!cl_i, 1))
    !cl_b = @abs(cl_r(!cl_i, 2))
    !cl_big = lam(!cl_i, 1) + lam(!cl_i, 2)
    !cl_e = @abs(!cl_a - !cl_big) + !cl_b
    if !cl_b > !cl_a then
      !cl_e = @abs(!cl_b - !cl_big) + !cl_a
    endif
    if !cl_e > !cl_worst then
      !cl_worst = !cl_e
    endif
  next
  if !cl_worst > 1e-6 then
    seterr %case + " did not give back the clusters"
  endif
endsub
