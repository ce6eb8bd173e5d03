' The X12 procedure as users meet it: the run writes its files and stops at
' the missing outside program (named with its folder); a base name that is
' the series' own output, options that cannot go
' together, a save list word that is no table name, too few observations
' and a page that is not quarterly or monthly are refused.
include _filter_checks
wfcreate m 1990m1 1995m12
series x = 100 + @trend + 5 * @sin(@trend)
call fails("x.x12(mode=a) x", "X12A.EXE not found on disk")
if @isobject("x_sa") then
  seterr "a run that stopped left its output"
endif
' without a user to ask, PROMPT goes ahead with the options given
call fails("x.x12(prompt, mode=a) x", "X12A.EXE not found on disk")
series x_sa = x
call fails("x_sa.x12 x", "Use a different base name")
' a base name of 26 letters is cut to 20 and the run goes on to the program
call fails("x.x12(mode=a) abcdefghijklmnopqrstuvwxyz", "X12A.EXE not found on disk")
call fails("x.x12(ss, h) x", "The SlidingSpan and History options cannot be used together in X12")
call fails("x.x12(arima=""(0 1 1)(0 1 1)"", amdl=b) x", "The ARIMA spec and AutoModel option cannot be used together in X12")
call fails("x.x12(save=""d11 ../d10"") x", "for the X12 save list")
series z = @trend
call fails("z.x12(mode=m) z", "Multiplicative and log-additive adjustments do not allow zero or negative data")
'' The options read by the one rule: blanks, tabs and mixed case around "="
' give what MODE=A (zero data taken, on to the program), MODE=L and
' ARIMA=... with AMDL=B give.
%tab = @chr(9)
call fails("z.x12(Mode =" + %tab + "a) z", "X12A.EXE not found on disk")
call fails("z.x12(mode" + %tab + "= Add) z", "X12A.EXE not found on disk")
call fails("z.x12(mode = LogAdd) z", "Multiplicative and log-additive adjustments do not allow zero or negative data")
call fails("x.x12(Arima = ""(0 1 1)(0 1 1)"", amdl =b) x", "The ARIMA spec and AutoModel option cannot be used together in X12")
smpl 1990m1 1992m11
call fails("x.x12(mode=m) x", "X11 requires at least three years of data")
smpl @all
wfcreate a 1950 2000
series y = @trend + 1
call fails("y.x12 y", "Seasonal adjustment is only available for quarterly and monthly data")
