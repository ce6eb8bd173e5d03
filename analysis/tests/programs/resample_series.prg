' RESAMPLE of a series after RNDSEED: the values drawn are those that
' stats/tests/data/make_resample_draws.py replays from the generator's
' stream (a bootstrap, then a permutation that goes on from where the
' bootstrap left the generator, blocks of three, "fixna"); one nonzero
' weight draws only its observation; observations outside the output
' sample stay NA; on a panel page each cross-section draws from itself.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 10
series x = @trend + 1

subroutine values(series s, string %want, string %what)
  %got = ""
  for !i = 1 to @obsrange
    %got = %got + @str(s(!i)) + " "
  next
  if @trim(%got) <> %want then
    call fail(%what + " gave " + %got + ", not " + %want)
  endif
endsub

rndseed(type=kn) 12
x.resample
call values(x_b, "10 7 3 6 7 1 3 6 7 2", "x.resample")
x.resample(permute, suffix=_p)
call values(x_p, "6 7 2 4 3 10 5 1 9 8", "x.resample(permute) after x.resample")

rndseed(type=kn) 12
x.resample(block=3, suffix=_k)
call values(x_k, "8 9 10 5 6 7 2 3 4 5", "x.resample(block=3)")

' the NA of observation 4 stays where it is; the others draw from NA-free ones
series y = x
y(4) = na
rndseed(type=kn) 12
y.resample(fixna, suffix=_f)
call values(y_f, "10 7 3 NA 6 7 1 3 6 7", "y.resample(fixna)")

series w = 0
w(5) = 2
x.resample(weight=w) xw
call values(xw, "5 5 5 5 5 5 5 5 5 5", "x.resample(weight=w)")

x.resample(outsmpl="1 4", insmpl="6 10") xo
for !i = 1 to 10
  if !i <= 4 and (xo(!i) < 6 or xo(!i) = na) then
    call fail("xo(" + @str(!i) + ") = " + @str(xo(!i)) + " was not drawn from 6 .. 10")
  endif
  if !i > 4 and xo(!i) <> na then
    call fail("xo(" + @str(!i) + ") is outside the output sample but holds " + @str(xo(!i)))
  endif
next

' three cross-sections of five years: each draws from its own values
wfcreate(page=panel) a 2001 2005 3
series z = 100 * @crossid + @trend
z.resample
z.resample(nopanel, suffix=_all)
!across = 0
for !i = 1 to 15
  if @floor(z_b(!i) / 100) <> @floor(z(!i) / 100) then
    call fail("z_b(" + @str(!i) + ") = " + @str(z_b(!i)) + " comes from another cross-section")
  endif
  if @floor(z_all(!i) / 100) <> @floor(z(!i) / 100) then
    !across = !across + 1
  endif
next
if !across = 0 then
  call fail("nopanel drew every value from its own cross-section")
endif
