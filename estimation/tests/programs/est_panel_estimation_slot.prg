' expect: Not yet implemented in this version
' A panel equation that passes every check of its handler reaches the
' estimation, which this version does not perform yet; the same equation
' on an ordinary page estimates by least squares.
include _panel_page

pagecreate u 40
series x = @obsnum + @sin(@obsnum)
series z = @cos(@obsnum)
series y = 1 + 2 * x - z
equation eord.ls y c x z
if @abs(eord.@coefs(2) - 2) > 1e-8 then
  seterr "the ordinary fit changed"
endif
pageselect untitled
equation e1.ls(cx=f) y c x z ' stops here
