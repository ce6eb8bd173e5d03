' Every quantile function at the ends of its domain: at p = 0 and p = 1 it
' gives the end of the distribution's support where that is finite and NA,
' without an error, where it is infinite, as a scalar and in a series. The
' cases (call, value at 0, value at 1) are the lines make_quantile_ends.py
' writes from scipy.stats' quantile functions; an infinite end never stops
' the program with "Overflow".
include _fn_checks
wfcreate u 3
%cases = ""
%cases = %cases + " @qnorm(P) na na"
%cases = %cases + " @qtdist(P,3) na na"
%cases = %cases + " @qchisq(P,3) 0.0 na"
%cases = %cases + " @qfdist(P,3,10) 0.0 na"
%cases = %cases + " @qexp(P,2) 0.0 na"
%cases = %cases + " @qextreme(P) na na"
%cases = %cases + " @qlogistic(P) na na"
%cases = %cases + " @qlaplace(P) na na"
%cases = %cases + " @qged(P,1.5) na na"
%cases = %cases + " @qgamma(P,2,3) 0.0 na"
%cases = %cases + " @qbeta(P,2,3) 0.0 1.0"
%cases = %cases + " @qlognorm(P,0,1) 0.0 na"
%cases = %cases + " @qunif(P,1,4) 1.0 4.0"
%cases = %cases + " @qweib(P,2,3) 0.0 na"
%cases = %cases + " @qpareto(P,1.5,3) 1.5 na"
%cases = %cases + " @qbinom(P,10,0.3) 0.0 10.0"
%cases = %cases + " @qnegbin(P,3,0.4) 0.0 na"
%cases = %cases + " @qpoisson(P,2) 0.0 na"
%cases = %cases + " @qtukey(P,3,10) 0.0 na"
for !w = 1 to @wcount(%cases) step 3
  for !end = 0 to 1
    %e = @replace(@word(%cases, !w), "P", @str(!end))
    %want = @word(%cases, !w + 1 + !end)
    ' @QTUKEY is a function of scalars only.
    if @left(%e, 7) = "@qtukey" then
      !n = @errorcount
      scalar got = {%e}
      if @errorcount <> !n then
        call fail(%e + " stops with an error")
      endif
      if @isna(@val(%want)) then
        if not @isna(got) then
          call fail(%e + " gives " + @str(got) + ", not NA")
        endif
      else
        call nearscalar(%e, @val(%want), 1e-15)
      endif
    else
      if @isna(@val(%want)) then
        call givesna(%e)
      else
        call near(%e, @val(%want), 1e-15)
      endif
    endif
  next
next
' Inside the domain the functions are unchanged.
call near("@qchisq(0.95, 1)", 3.841458820694124, 1e-12)
call near("@qexp(0.5, 2)", 2 * @log(2), 1e-15)
