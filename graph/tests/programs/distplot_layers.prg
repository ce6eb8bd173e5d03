' DISTPLOT with layer elements builds each element as a layer of its own:
' the saved picture names them in its legend with their details (bin
' anchor and step, bandwidth, fitted parameters, confidence level) and
' titles the value axis from the first element. A series without values
' still gives a graph: its layers are empty and nothing stops the program.
' The likely mistake, a confidence level that is no probability, is refused.
include _graph_checks
include _shown_text
wfcreate u 60
series x = @obsnum / 10
distplot(n=g1) x @ hist kernel theory cdf
call isgraph("g1")
g1.save(t=eps) g1
call readshown("g1.eps")
call shows("Histogram (anchor=0, step=")
call shows("Kernel (Epanech., h=")
' The normal fitted to 0.1, 0.2, ... 6: mean 3.05 and standard deviation
' sqrt(60 * 61 / 12) / 10 = 1.746 (divisor n - 1).
call shows("Normal (mu=3.05, sigma=1.746)")
call shows("CDF (with 95% CI)")
call shows("Density")

distplot(n=g2) x @ cdf(ci=0.955)
g2.save(t=eps) g2
call readshown("g2.eps")
call shows("CDF (with 96% CI)")

series empty = na
distplot(n=g3) empty @ hist kernel
call isgraph("g3")

call fails("distplot(n=bad) x @ cdf(ci=2)", "Probabilities must be between 0 and 1")
