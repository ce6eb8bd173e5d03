' UBREAK, the Quandt-Andrews test of a break at an unknown date, against
' make_breakpoint_tests_reference.R: strucchange's Fstats and sctest on the
' fixture (every regressor varying, 15 per cent trimming; divided by the k
' restrictions, as strucchange's statistics are in the chi-square scale),
' the anova F at every date with only X1 varying and 10 per cent trimming,
' and the Nile data; the statistics saved by LR= and WALD=, FREEZE and
' PRINT. The p-values are Hansen's (1997) response-surface approximation;
' strucchange uses Hansen's published surfaces, this system ones simulated
' afresh (model/tools/make_hansen_tables.cpp, whose header gives their
' differences), which at 15 per cent trimming agree with them to 0.004.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _breakpoint_tests_reference

' A statistic row: label, value to a relative 1e-6, Hansen's p-value to
' 0.004.
subroutine qarow(table q_t, scalar q_row, string %q_label, scalar q_want, scalar q_pwant)
  call celltext(q_t, q_row, 1, %q_label)
  %q_cells = "b" + @str(q_row) + ":d" + @str(q_row)
  q_t.setformat({%q_cells}) e.12
  call cellnear(q_t, q_row, 2, q_want, 1e-6 * @abs(q_want))
  call cellnear(q_t, q_row, 4, q_pwant, 4e-3)
endsub

equation eq1.ls y c x1 x2
scalar coef2 = eq1.@coefs(2)
c(2) = 99
freeze(t1) eq1.ubreak(lr=qalr, wald=qawald)
call celltext(t1, 1, 1, "Quandt-Andrews unknown breakpoint test")
call celltext(t1, 3, 1, "Null Hypothesis: No breakpoints within 15% trimmed data")
call celltext(t1, 4, 1, "Varying regressors: All equation variables")
call celltext(t1, 6, 1, "Test Sample: " + %qa_first + " " + %qa_last)
call celltext(t1, 7, 1, "Number of breaks compared: " + @str(ref_qa_count))
call qarow(t1, 10, "Maximum LR F-statistic (" + %qa_date + ")", ref_qa_supF, ref_qa_psupF)
call qarow(t1, 11, "Maximum Wald F-statistic (" + %qa_date + ")", ref_qa_supF, ref_qa_psupF)
call qarow(t1, 12, "Exp LR F-statistic", ref_qa_expF, ref_qa_pexpF)
call qarow(t1, 13, "Exp Wald F-statistic", ref_qa_expF, ref_qa_pexpF)
call qarow(t1, 14, "Ave LR F-statistic", ref_qa_aveF, ref_qa_paveF)
call qarow(t1, 15, "Ave Wald F-statistic", ref_qa_aveF, ref_qa_paveF)
call celltext(t1, 16, 1, "Note: probabilities by Hansen's (1997) method from our own simulation of the limits")
' The saved statistics: by date over the test sample, NA outside it.
call within("LR F at the largest", @elem(qalr, %qa_date), ref_qa_f_at_max, 1e-9)
call within("LR F at the first date", @elem(qalr, %qa_first), ref_qa_f_first, 1e-9)
call within("Wald F at the first date", @elem(qawald, %qa_first), ref_qa_f_first, 1e-9)
call within("dates saved", @obs(qalr), ref_qa_count, 0)
call within("coef 2 after UBREAK", eq1.@coefs(2), coef2, 0)
call within("c(2) after UBREAK", c(2), 99, 0)

' Only X1 varies, 10 per cent trimming.
freeze(t2) eq1.ubreak(trim=10) x1
call celltext(t2, 4, 1, "Varying regressors: X1")
call celltext(t2, 7, 1, "Number of breaks compared: " + @str(ref_qax1_count))
call qarow(t2, 10, "Maximum LR F-statistic (" + %qax1_date + ")", ref_qax1_supF, ref_qax1_psupF)
call qarow(t2, 14, "Ave LR F-statistic", ref_qax1_aveF, ref_qax1_paveF)
print eq1.ubreak(trim=10) x1

include _nile_reference
equation eqn.ls nile c
freeze(t3) eqn.ubreak
call celltext(t3, 7, 1, "Number of breaks compared: " + @str(ref_nile_count))
call qarow(t3, 10, "Maximum LR F-statistic (" + %nile_date + ")", ref_nile_supF, ref_nile_psupF)
call qarow(t3, 12, "Exp LR F-statistic", ref_nile_expF, ref_nile_pexpF)
call qarow(t3, 14, "Ave LR F-statistic", ref_nile_aveF, ref_nile_paveF)
