' The panel of panel_coint_reference.py on a panel page of four
' cross-sections of 60 years: X and Z random walks, Y = 1 + i/2 + X + V
' cointegrated with X.
subroutine make_coint_panel
  series pc_t = @year - 1901
  series pc_u = @sin(1.3 * pc_t * pc_t + 2.1 * @crossid)
  series pc_v = @cos(0.7 * pc_t * pc_t + 1.7 * @crossid)
  series pc_w = @sin(0.9 * pc_t * pc_t + 0.4 * @crossid)
  series x = pc_u
  series z = pc_w
  smpl 1902 1960
  x = x(-1) + pc_u
  z = z(-1) + pc_w
  smpl @all
  series y = 1 + @crossid / 2 + x + pc_v
endsub
