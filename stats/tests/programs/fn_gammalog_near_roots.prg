' @GAMMALOG next to the roots of log Gamma at 1 and 2, where the value is
' small and a form that takes the log of Gamma keeps only its absolute
' error: every value to a relative 2e-15 (about 15 digits), against mpmath
' at 40 digits (make_gammalog_cases.py writes the lines). A logarithm of
' a gamma function computed in double precision would miss by 8e-14
' at 1.001 and 4e-9 at 1.0000001.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 3
call near("@gammalog(0.999)", 5.7803853289138024e-4, 2e-15)
call near("@gammalog(1.001)", -5.7639359828330615e-4, 2e-15)
call near("@gammalog(1.999)", -4.2246180069210728e-4, 2e-15)
call near("@gammalog(2.001)", 4.2310673480011699e-4, 2e-15)
call near("@gammalog(0.9999999)", 5.7721574684441928e-8, 2e-15)
call near("@gammalog(1.0000001)", -5.7721558299185071e-8, 2e-15)
call near("@gammalog(1.9999999)", -4.2278430309861298e-8, 2e-15)
call near("@gammalog(2.0000001)", 4.2278436665324979e-8, 2e-15)
call near("@gammalog(0.99)", 5.8548067647097815e-3, 2e-15)
call near("@gammalog(1.01)", -5.6903079460696505e-3, 2e-15)
call near("@gammalog(1.99)", -4.1955290887916687e-3, 2e-15)
call near("@gammalog(2.01)", 4.2600229070983458e-3, 2e-15)
call near("@gammalog(0.9)", 6.6376239734742954e-2, 2e-15)
call near("@gammalog(1.1)", -4.9872441259839762e-2, 2e-15)
call near("@gammalog(1.9)", -3.8984275923083362e-2, 2e-15)
call near("@gammalog(2.1)", 4.5437738544485179e-2, 2e-15)
