' Series of every other frequency moved into a page of months by COPY, by a
' link and by FETCH, with each contraction or expansion method the reference
' lists (letters with and without the NA rule, and words), every value
' checked against the definitions written out in
' data/make_conversion_reference.py: partial periods at both ends, the leap
' day of 2020 and the week over the new year among them.
include _conversion_setup
include _conversion_cases_m
call report
