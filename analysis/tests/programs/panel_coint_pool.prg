' COINT of a pool: the cross-sections of panel_coint_reference.py as pool
' series Y_1..Y_4 and X_1..X_4 give the panel's Pedroni, Kao and Fisher
' values; a repeated series and a pool COINT without variables stop.
include _independence_checks
wfcreate a 1901 1960
series pc_t = @year - 1901
for !i = 1 to 4
  series x_{!i} = @sin(1.3 * pc_t * pc_t + 2.1 * !i)
  smpl 1902 1960
  x_{!i} = x_{!i}(-1) + @sin(1.3 * pc_t * pc_t + 2.1 * !i)
  smpl @all
  series y_{!i} = 1 + !i / 2 + x_{!i} + @cos(0.7 * pc_t * pc_t + 1.7 * !i)
next
pool p _1 _2 _3 _4

subroutine near(string %what, scalar pc_got, scalar pc_want)
  if @isna(pc_got) or @abs(pc_got - pc_want) > 1e-7 then
    call fail(%what + " is " + @str(pc_got, "g17") + ", not " + @str(pc_want, "g17"))
  endif
endsub

freeze(tp) p.coint(pedroni, lag=0, bw=2, save=mp) y? x?
call near("pool panel v", mp(1, 1), 8.77599038728)
call near("pool group ADF", mp(7, 1), -13.8824000049)
call celltext(tp, 2, 1, "Series: Y? X?")
p.coint(kao, lag=0, bw=2, save=mk) y? x?
call near("pool DF rho", mk(1, 1), -35.2681939719)
call near("pool DF* t", mk(2, 3), -10.7611393222)
p.coint(kao, info=sic, bw=2, save=ms) y? x?
call near("pool ADF with the SIC lag", ms(1, 1), 0.220685224663)
freeze(tf) p.coint(fisher, lag=1, save=mf) y? x?
call near("pool Fisher trace as the panel's", mf(1, 1), 66.4144456046184)
call celltext(tf, 22, 1, "_1")
' the same series twice is refused
call fails("p.coint(kao) y? Y?", "Duplicate name found")
call fails("p.coint(kao)", "missing required argument in COINT")
