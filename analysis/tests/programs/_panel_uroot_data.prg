' Four random walks of 101 observations driven by e(t, i) = sin(1.3 t^2 +
' 2.1 i), t = 0..100, as panel_uroot_reference.py makes them. On a dated
' page they are X1 to X4; the panel programs stack them.
subroutine make_walks
  series pu_t = @trend
  for !i = 1 to 4
    series e{!i} = @sin(1.3 * pu_t * pu_t + 2.1 * !i)
    series x{!i} = e{!i}
    smpl @first+1 @last
    x{!i} = x{!i}(-1) + e{!i}
    smpl @all
  next
endsub
