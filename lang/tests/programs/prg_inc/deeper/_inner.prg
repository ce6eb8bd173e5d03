' For prg_inc_nested.prg, through prg_inc/_lib.prg.
!frominner = 2
subroutine triple(scalar !v)
  call double(!v)
  !v = !v * 3 / 2
endsub
