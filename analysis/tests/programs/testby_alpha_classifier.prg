' An alpha series classifies by its texts, in text order, and is never
' binned: with a limit of two distinct values its three texts stay three
' categories. The tests equal those of the numeric classifier with the same
' partition, against R (make_equality_references.R).
include ../../../data/tests/programs/_view_checks
include _equality_data

alpha kind = @recode(g3 = 1, "lo", @recode(g3 = 2, "mid", "hi"))
freeze(t) y.testby(mean, v=2) kind
call celltext(t, 2, 1, "Categorized by values of KIND")
call celltext(t, 9, 3, "(2, 9)")
call cellnear(t, 9, 4, 6.17723925278, 5e-6)
call celltext(t, 28, 1, "hi")
call cellnear(t, 28, 2, 3, 0)
call celltext(t, 29, 1, "lo")
call celltext(t, 30, 1, "mid")
call cellnear(t, 30, 2, 4, 0)

'' an empty text is NA: its observation leaves the sample unless KEEPNA
' makes it the first category (the single observation leaves no Welch row)
kind(1) = ""
freeze(td) y.testby(mean) kind
call celltext(td, 5, 1, "Included observations: 11 after adjustments")
freeze(tk) y.testby(mean, keepna) kind
call celltext(tk, 5, 1, "Included observations: 12")
call celltext(tk, 24, 1, "KIND")
call celltext(tk, 25, 1, "<blank>")
call cellnear(tk, 25, 2, 1, 0)
call celltext(tk, 26, 1, "hi")
