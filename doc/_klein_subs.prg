' A subroutine for the reference's example of INCLUDE: the growth rate of
' a series, in per cent.
subroutine growth(series s, series g)
  g = 100 * (s / s(-1) - 1)
endsub
