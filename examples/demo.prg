' Klein's model I of the United States economy, 1920-1941: the consumption
' equation estimated by least squares and by two-stage least squares, a
' Wald test, the serial-correlation LM test, forecasts with their standard
' errors, the three-equation model solved dynamically, a graph of actual
' and solved consumption, and the workfile saved and read back. Every number is checked against
' klein_reference.prg, which examples/make_klein.R computes with R; the
' program stops with an error when one of them moves.
'
' Run from the folder that holds out/demo/:  tamrix -b examples/demo.prg
logmode +logmsg +error
include klein_reference
%data = @runpath + "klein.csv"
wfopen {%data}
' Total wages and the time trend of the wage equation (zero in 1931).
series w = wp + wg
series time = @trend - 11

' The consumption function: consumption on profits, lagged profits and
' total wages, first by least squares...
equation eq_ls.ls cn c p p(-1) w
' ...then by two-stage least squares, the instruments being the model's
' predetermined variables.
equation eq_tsls.tsls cn c p p(-1) w @ c g t wg time k(-1) p(-1) x(-1)
for !j = 1 to 4
  call near("LS coefficient " + @str(!j), eq_ls.@coefs(!j), !ls{!j})
  call near("LS standard error " + @str(!j), eq_ls.@stderrs(!j), !lsse{!j})
  call near("TSLS coefficient " + @str(!j), eq_tsls.@coefs(!j), !tsls{!j})
  call near("TSLS standard error " + @str(!j), eq_tsls.@stderrs(!j), !tslsse{!j})
next

' Do current and lagged profits move consumption alike?
freeze(wald) eq_tsls.wald c(2) = c(3)
' The table's numbers are read to twelve digits from a second copy.
freeze(wald_check) eq_tsls.wald c(2) = c(3)
wald_check.setformat(b6:d7) e.12
call near("Wald F-statistic", @val(wald_check(6, 2)), !wald)
call near("Wald probability", @val(wald_check(6, 4)), !waldp)
call near("Wald chi-square probability", @val(wald_check(7, 4)), !waldchip)

' Are the least squares residuals serially correlated? The Breusch-Godfrey
' LM test with two lags.
freeze(serial) eq_ls.auto(2)
freeze(serial_check) eq_ls.auto(2)
serial_check.setformat(b6:d7) e.12
call near("Breusch-Godfrey F-statistic", @val(serial_check(6, 2)), !bgf)
call near("Breusch-Godfrey F probability", @val(serial_check(6, 4)), !bgfp)
call near("Breusch-Godfrey Obs*R-squared", @val(serial_check(7, 2)), !bgobsr2)
call near("Breusch-Godfrey Obs*R-squared probability", @val(serial_check(7, 4)), !bgobsr2p)

' Forecasts of consumption over 1937-1941 from the least squares equation,
' with their standard errors.
smpl 1937 1941
eq_ls.forecast cn_f cn_fse
smpl @all
call near("forecast of 1937", @elem(cn_f, "1937"), !cf1937)
call near("standard error of 1937", @elem(cn_fse, "1937"), !cfse1937)
call near("forecast of 1941", @elem(cn_f, "1941"), !cf1941)
call near("standard error of 1941", @elem(cn_fse, "1941"), !cfse1941)

' The model: the three behavioural equations by two-stage least squares and
' the identities, solved dynamically over 1921-1941 by Gauss-Seidel (the
' lags are the model's own from 1922 on).
equation eq_i.tsls i c p p(-1) k(-1) @ c g t wg time k(-1) p(-1) x(-1)
equation eq_wp.tsls wp c x x(-1) time @ c g t wg time k(-1) p(-1) x(-1)
call near("investment on profits", eq_i.@coefs(2), !tslsi2)
call near("private wages on output", eq_wp.@coefs(2), !tslsw2)
model klein
klein.merge eq_tsls
klein.merge eq_i
klein.merge eq_wp
klein.append x = cn + i + g
klein.append p = x - t - wp
klein.append k = k(-1) + i
klein.append w = wp + wg
klein.solveopt(s=d, d=d, o=g, m=5000, c=1e-12)
smpl 1921 1941
klein.solve
smpl @all
call near("solved consumption in 1932", @elem(cn_0, "1932"), !solc1932)
call near("solved consumption in 1941", @elem(cn_0, "1941"), !solc1941)
call near("solved investment in 1941", @elem(i_0, "1941"), !soli1941)
call near("solved output in 1941", @elem(x_0, "1941"), !solx1941)

' Actual and solved consumption, saved as a picture.
smpl 1921 1941
graph consumption.line cn cn_0
smpl @all
consumption.addtext(t) "Consumption, actual and solved by the model"
consumption.name(1) Actual
consumption.name(2) Dynamic solution
consumption.save(t=png, w=6) out/demo/consumption

' The results file: the two output tables, the Wald and LM tests and the
' forecasts.
spool results
freeze(ls_table) eq_ls.output
freeze(tsls_table) eq_tsls.output
call widen(ls_table)
call widen(tsls_table)
wald.setwidth(1) 28
wald.setwidth(2:4) 12
results.append ls_table
results.append tsls_table
results.append wald
call widen(serial)
results.append serial
group forecasts cn cn_f cn_fse
smpl 1937 1941
freeze(forecast_table) forecasts.sheet
smpl @all
results.append forecast_table

' The workfile, saved, closed and opened again.
save out/demo/klein
wfclose
wfopen out/demo/klein
call near("TSLS coefficient of total wages read back", eq_tsls.@coefs(4), !tsls4)
!c = @round(eq_tsls.@coefs(4) * 10000) / 10000
!s = @round(@elem(cn_0, "1941") * 100) / 100
!a = @elem(cn, "1941")
logmsg Model I of Klein, 1921-1941: every estimate, test, forecast and solution agrees with R.
logmsg Marginal propensity to consume out of wages (TSLS): !c
logmsg Consumption in 1941: actual !a, dynamic model solution !s
results.save(t=text) out/demo/results
logsave out/demo/demo_log

' Stops the program when a number is more than 1e-7 (relative) off its
' reference.
subroutine near(string %what, scalar !got, scalar !want)
  if !got = na or @abs(!got - !want) > 1e-7 * @abs(!want) then
    %message = %what + " is " + @str(!got, "g12") + ", not " + @str(!want, "g12")
    seterr %message
  endif
endsub

' Columns wide enough for the labels, for the text file.
subroutine widen(table tb)
  tb.setwidth(1) 22
  tb.setwidth(2:5) 12
endsub
