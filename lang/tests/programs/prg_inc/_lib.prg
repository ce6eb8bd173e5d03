' For prg_inc_nested.prg: included by a path relative to that program; it
' includes a program of its own folder's subfolder by "./".
!fromlib = 1
include ./deeper/_inner
subroutine double(scalar !v)
  !v = 2 * !v
endsub
