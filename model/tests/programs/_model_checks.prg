' Checks shared by the model programs.
include ../../../workfile/tests/programs/_wf_checks

subroutine near(string %what, scalar !got, scalar !want, scalar !tol)
  if @abs(!got - !want) > !tol or !got = na then
    seterr %what + " is " + @str(!got) + ", not " + @str(!want)
  endif
endsub
