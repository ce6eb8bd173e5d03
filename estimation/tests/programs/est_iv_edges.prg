' The edge cases of instrumental estimates: an exactly identified equation
' gives J = 0 and the same coefficients by TSLS, GMM and LIML (those of
' ivreg in make_iv_reference.R); a collinear instrument lowers the
' instrument rank below the count and still estimates; a C among the
' instruments or NOCINST adds no constant; the instruments take lags and
' groups; the options read back as they were written.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _iv_reference

for %m tsls gmm liml
  equation eqx.{%m} q c p y @ y w1
  for !i = 1 to 3
    call within(%m + " exact coef " + @str(!i), eqx.@coefs(!i), ref_exact_coef{!i}, 1e-8)
  next
  if @len(%m) <> @len("liml") or %m <> "liml" then
    call within(%m + " exact J", eqx.@jstat, 0, 1e-12)
  endif
  call within(%m + " exact rank", eqx.@instrank, 3, 0)
next
equation eqx.liml q c p y @ y w1
call within("exact LIML K", eqx.@limlk, 1, 1e-10)

' A collinear instrument: the same fit as without it, one rank short.
series w3 = w1 + 2 * w2
equation eqc.tsls q c p y @ y w1 w2 w3
call within("collinear rank", eqc.@instrank, 4, 0)
for !i = 1 to 3
  call within("collinear coef " + @str(!i), eqc.@coefs(!i), ref_tsls_coef{!i}, 1e-8)
next
equation eqcg.gmm q c p y @ y w1 w2 w3
for !i = 1 to 3
  call within("collinear gmm coef " + @str(!i), eqcg.@coefs(!i), ref_gmm2_coef{!i}, 1e-7)
next

' A constant given among the instruments, or none with NOCINST.
equation eqk.tsls q c p y @ c y w1 w2
freeze(tabk) eqk.output
call celltext(tabk, 6, 1, "Instrument specification: C Y W1 W2")
call celltext(tabk, 7, 1, "")
call within("explicit C rank", eqk.@instrank, 4, 0)
equation eqn.tsls(nocinst) q p y @ y w1 w2
call within("nocinst rank", eqn.@instrank, 3, 0)
freeze(tabn) eqn.output
call celltext(tabn, 7, 1, "")

' Lags and groups among the instruments.
group gw w1 w2
equation eqgrp.tsls q c p y @ y gw
call within("group instruments", eqgrp.@coefs(2), ref_tsls_coef2, 1e-8)
equation eqlag.tsls q c p y @ y w1 w2 w1(-1)
call within("lag instrument rank", eqlag.@instrank, 5, 0)
call within("lag instrument obs", eqlag.@regobs, 39, 0)

' The options as estimated.
equation eqo.gmm(instwgt=hac, gmmiter=iterate, cov=updated, nodf) q c p y @ y w1 w2
call text("eqo.@options", "INSTWGT=HAC,GMMITER=ITERATE,COV=UPDATED,NODF")
