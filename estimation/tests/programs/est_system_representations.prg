' The representations of an estimated System: the command with the options
' the estimation used, the equations as typed (upper-cased, without an
' instrument part for a method that takes none) and again with the
' estimates in place; the command and its pieces as members. Before any
' estimation the view is refused.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _klein_system
call fails("freeze(t0) klein.representations", "estimates are not valid")
klein.sur
show klein.representations
freeze(tr) klein.representations
if tr.@line(1) <> "Estimation Command:" or tr.@line(3) <> "SUR" or tr.@line(5) <> "Estimated Equations:" then
  call fail("the head reads [" + tr.@line(1) + "] [" + tr.@line(3) + "] [" + tr.@line(5) + "]")
endif
if tr.@line(7) <> "CN = C(1) + C(2)*P + C(3)*P(-1) + C(4)*(WP+WG)" or tr.@line(13) <> "Substituted Coefficients:" then
  call fail("the equations read [" + tr.@line(7) + "] [" + tr.@line(13) + "]")
endif
' The first substituted line: CN = <C(1)> + <C(2)>*P ...
%s = tr.@line(15)
if @len(@left(%s, 5)) <> @len("CN = ") or @left(%s, 5) <> "CN = " then
  call fail("the substituted line reads [" + %s + "]")
endif
call within("substituted C(1)", @val(@mid(%s, 6, @instr(%s, " + ") - 6)), ref_sur_b1, 1e-10)
call within("C(1) as a member", klein.c(1), ref_sur_b1, 1e-10)
tr.save(t=txt) reps.txt
if klein.@command <> "SUR " or klein.@method <> "SUR" or klein.@options <> "" then
  call fail("SUR gives [" + klein.@command + "] [" + klein.@method + "] [" + klein.@options + "]")
endif
' The options as the estimation stored them; the letters are not repeated.
klein.sur(s, c=1e-12)
if klein.@command <> "SUR(S, C=1E-12) " or klein.@options <> "S, C=1E-12" then
  call fail("SUR(S) gives [" + klein.@command + "] [" + klein.@options + "]")
endif
klein.append inst g t wg p(-1) k(-1)
' White weights: the kernel words are shown from the settings, W as typed;
' the sequential mode of the SUR above stays with the System.
klein.gmm(w, n, q, b=4)
if @len(klein.@command) <> @len("GMM(N, B=4, Q, S, W) ") or klein.@command <> "GMM(N, B=4, Q, S, W) " then
  call fail("GMM gives [" + klein.@command + "]")
endif
' An instrumental method keeps a typed instrument part; LS cuts it.
system kiv
kiv.append cn = c(1) + c(2)*p @ g t
kiv.tsls
freeze(tiv) kiv.representations
if @len(tiv.@line(7)) <> @len("CN = C(1) + C(2)*P @ G T") or tiv.@line(7) <> "CN = C(1) + C(2)*P @ G T" then
  call fail("TSLS shows [" + tiv.@line(7) + "]")
endif
kiv.ls
freeze(tls) kiv.representations
if @len(tls.@line(7)) <> @len("CN = C(1) + C(2)*P ") or tls.@line(7) <> "CN = C(1) + C(2)*P " then
  call fail("LS shows [" + tls.@line(7) + "]")
endif
