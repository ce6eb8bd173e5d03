' The pages of the conversion programs, written by data/make_conversion_reference.py.
wfcreate(wf=conv, page=p_d7) d7 2020-01-29 2021-01-12
pagecreate(page=p_d5) d5 2020-01-29 2021-01-12
pagecreate(page=p_w) w 2020-01-29 2021-01-12
pagecreate(page=p_m) m 2019m12 2021m2
pagecreate(page=p_q) q 2019q4 2021q2
pagecreate(page=p_a) a 2018 2022
