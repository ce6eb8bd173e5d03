' A MAKE procedure that names its own object (KSS.MAKEFILTER KSS) is refused
' with one error and leaves the object whole: the state space was deleted
' under its running procedure (heap-use-after-free). The other objects whose
' procedures make an object of their own type, and an object named as the
' output of a procedure of itself, are refused the same way.
include ../../../lang/tests/programs/_fn_checks
wfcreate q 1990 2010
rndseed 1
series y = nrnd
series x = nrnd
sspace kss
kss.append @signal y = sv1 + [var = exp(c(1))]
kss.append @state sv1 = sv1(-1) + [var = exp(c(2))]
kss.ml
call fails("kss.makefilter kss", "KSS already exists")
kss.makefilter(n=kss)
if @len(kss.@type) <> @len("SSPACE") or kss.@type <> "SSPACE" then
  call fail("KSS did not stay the state space")
endif
freeze(kt) kss.output
kss.makefilter kf
if @isobject("kf") = 0 then
  call fail("MAKEFILTER onto a new name makes no state space")
endif
' A VAR's system under the VAR's own name.
var v1.ls 1 1 y x
call fails("v1.makesystem(n=v1)", "V1 already exists")
if @len(v1.@type) <> @len("VAR") or v1.@type <> "VAR" then
  call fail("V1 became a " + v1.@type)
endif
' A series whitened into itself.
call fails("x.makewhiten x", "Source and destination cannot be the same")
if @isobject("x") = 0 then
  call fail("X was lost")
endif
