' A panel equation counts the cross-sections and periods of its panel
' estimates: five cross-sections of eight periods (the fixture's layout,
' counted by hand); a sample of the last six periods leaves five of six.
' An ordinary equation on an unstructured page counts one cross-section
' over its twelve observations.
include ../../../lang/tests/programs/_fn_checks
include _panel_estimation_page
equation p1.ls(cx=f) y c x1 x2
call nearscalar("p1.@ncross", 5, 0)
call nearscalar("p1.@npers", 8, 0)
smpl if per >= 2003
equation p2.ls(cx=f) y c x1 x2
call nearscalar("p2.@ncross", 5, 0)
call nearscalar("p2.@npers", 6, 0)
pagecreate(page=flat) u 12
series t = @obsnum
series z = 1 + 0.5 * t + @sin(t)
equation q.ls z c t
call nearscalar("q.@ncross", 1, 0)
call nearscalar("q.@npers", 12, 0)
