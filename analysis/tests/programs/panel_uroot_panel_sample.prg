' A sample that cuts every cross-section of a panel: each cross-section is
' tested over its own part of the sample, its lags reaching back before it,
' so the panel gives what the same walks give as a group over that sample.
include _independence_checks
include _panel_uroot_data
wfcreate a 1900 2000
call make_walks
group g x1 x2 x3 x4
smpl 1951 2000
g.uroot(llc, lag=0, band=2, save=mg)
!t_group = mg(1, 6)
g.uroot(hadri, band=2, save=hg)
!z_group = hg(1, 6)

wfcreate a 1900 2000 4
series pu_t = @year - 1900
series e = @sin(1.3 * pu_t * pu_t + 2.1 * @crossid)
series x = e
smpl 1901 2000
x = x(-1) + e
smpl 1951 2000
x.uroot(llc, lag=0, band=2, save=mp)
call same("observations", mp(7, 6), 200)
call same("cross-sections", mp(6, 6), 4)
if @abs(mp(1, 6) - !t_group) > 1e-10 then
  call fail("LLC on the panel is " + @str(mp(1, 6), "g17") + ", on the group " + @str(!t_group, "g17"))
endif
x.uroot(hadri, band=2, save=hp)
if @abs(hp(1, 6) - !z_group) > 1e-10 then
  call fail("Hadri on the panel is " + @str(hp(1, 6), "g17") + ", on the group " + @str(!z_group, "g17"))
endif
