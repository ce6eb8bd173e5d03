' @RESAMPLE and @PERMUTE after RNDSEED: the rows drawn are those that
' stats/tests/data/make_resample_draws.py replays from the generator's
' stream (plain draws, blocks of two, a permutation); permuted rows stay
' whole and keep their values; a weight vector with one nonzero weight
' draws only that row; the result is a matrix for a matrix, else a vector.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 5
matrix(4, 2) m
m.fill 1, 2, 3, 4, 10, 20, 30, 40

subroutine column(matrix r, scalar c, string %want, string %what)
  %got = ""
  for !i = 1 to @rows(r)
    %got = %got + @str(r(!i, c)) + " "
  next
  if @trim(%got) <> %want then
    call fail(%what + " gave " + %got + ", not " + %want)
  endif
endsub

rndseed(type=kn) 12
matrix r = @resample(m, 2)
call column(r, 1, "4 3 1 3 3 1", "@resample(m, 2)")
call column(r, 2, "40 30 10 30 30 10", "@resample(m, 2), second column")

rndseed(type=kn) 12
matrix rb = @resample(m, 0, 2)
call column(rb, 1, "3 4 2 3", "@resample(m, 0, 2)")

rndseed(type=kn) 12
vector(5) v
v.fill 10, 20, 30, 40, 50
vector p = @permute(v)
matrix pm = p
call column(pm, 1, "40 20 10 30 50", "@permute(v)")

' a permutation keeps the multiset of values and the rows whole
matrix(6, 2) big
big.fill 6, 1, 5, 2, 4, 3, 60, 10, 50, 20, 40, 30
matrix pb = @permute(big)
matrix firsts = @sort(@columnextract(pb, 1))
call column(firsts, 1, "1 2 3 4 5 6", "the first column of @permute(big), sorted")
for !i = 1 to 6
  if pb(!i, 2) <> 10 * pb(!i, 1) then
    call fail("@permute(big) split row " + @str(!i))
  endif
next

' one nonzero weight: every row drawn is the third
vector(4) w
w.fill 0, 0, 2.5, 0
matrix rw = @resample(m, 6, 1, w)
call column(rw, 1, "3 3 3 3 3 3 3 3 3 3", "@resample(m, 6, 1, w)")

' the shape: rows(m) + n rows of a matrix, or a vector; a coefficient vector too
matrix(10, 3) ten = 1
matrix r15 = @resample(ten, 5)
if @rows(r15) <> 15 or @columns(r15) <> 3 then
  call fail("@resample(ten, 5) is not 15 x 3")
endif
coef(3) cf
cf.fill 7, 8, 9
vector pc = @permute(cf)
matrix sortedc = @sort(pc)
call column(sortedc, 1, "7 8 9", "@permute(cf), sorted")
matrix rv = @resample(v, -2)
if @rows(rv) <> 3 then
  call fail("@resample(v, -2) has " + @str(@rows(rv)) + " rows")
endif
