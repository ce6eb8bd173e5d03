' System instruments: INST serves the equations without their own "@"
' part, the constant joins once, a collinear instrument is dropped from
' the list the output shows, AR terms bring the lagged dependent and
' regressor (not with NOEXINST), and the errors of missing, stacked and too
' few instruments.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 40
series z = @sin(@trend)
series z2 = 2 * z
series v = @cos(@trend * 0.7)
series x = z + 0.3 * v + 0.1 * @trend
series w = @cos(@trend)
series y1 = 1 + 2 * x + 0.2 * @sin(@trend * 3)
series y2 = 2 - x + 0.1 * @cos(@trend * 2)
series y3 = 0.5 + 0.5 * x + 0.1 * @sin(@trend * 5)

' The row of the frozen table whose first cell is the text, 0 when none.
subroutine findrow(table tb, string %text, scalar row)
  row = 0
  for !r = 1 to 60
    if tb(!r, 1) = %text then
      row = !r
    endif
  next
endsub

subroutine hasrow(table tb, string %text)
  scalar hr_row = 0
  call findrow(tb, %text, hr_row)
  if hr_row = 0 then
    call fail("no row reads """ + %text + """")
  endif
endsub

system s3
s3.append y1 = c(1) + c(2) * x
s3.append y2 = c(3) + c(4) * x @ w v
s3.append y3 = c(5) + c(6) * x @ z v c
s3.append inst z v z2
s3.tsls
freeze(t3) s3.output
' Z2 = 2 Z is collinear with Z and leaves the list.
call hasrow(t3, "Instruments: Z V C")
call hasrow(t3, "Instruments: W V C")
' Each equation's TSLS is the single-equation IV estimate.
equation e2.tsls y2 c x @ w v
call within("TSLS C(4)", c(4), e2.@coefs(2), 1e-10)

system sa
sa.append y1 = c(1) + c(2) * x + [ar(1) = c(3)]
sa.append inst z v
sa.tsls
freeze(ta) sa.output
call hasrow(ta, "Instruments: Z V C Y1(-1) X(-1)")
sa.tsls(noexinst)
freeze(tb) sa.output
call hasrow(tb, "Instruments: Z V C")

system s0
s0.append y1 = c(1) + c(2) * x
call fails("s0.tsls", "No instrument list specified")
system st
st.append y1 = c(1) + c(2) * x
st.append y2 = c(3) + c(4) * x
st.append y3 = c(5) + c(6) * x
st.append @stackinst (z, *)
st.append inst v
st.3sls
if @abs(c(2) - 2) > 0.1 then
  call fail("stacked 3SLS misses the slope: " + @str(c(2)))
endif
' The header names the stacked instrument and the equations' own
' instruments are labelled as specific to them.
freeze(tst) st.output
call hasrow(tst, "Stacked instruments: (Z,*)")
call hasrow(tst, "Eqn specific instruments: V C")
st.append @stackinst (z, z2)
call fails("st.3sls", "Incorrect instrument count in @STACKINST")
' Fewer instruments than an equation's coefficients leave them unidentified.
series x2 = @cos(@trend * 2)
system su
su.append y1 = c(1) + c(2) * x + c(3) * x2
su.append inst z
call fails("su.tsls", "Order condition violated")
