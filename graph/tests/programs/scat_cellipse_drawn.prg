' The confidence ellipse of a scatter (SCAT ... @ CELLIPSE) as the EPS
' export draws it: read back through the linear map from the data to the
' page that the plotted points give, every point of its curve lies on the
' ellipse of the data's means and covariance at the level, (x - m)' S^-1
' (x - m) = 2 F(0.95; 2, n - 2), to the page's rounding; so it is centred at
' the means and tilted along the data's principal axis (here rising to the
' right).
include _graph_checks
wfcreate u 200
series x = @sin(0.7 * @obsnum) + 0.3 * @cos(2.3 * @obsnum)
series y = 1 + 0.8 * x + 0.4 * @sin(1.9 * @obsnum + 0.5)
scat(n=g1) x y @ cellipse(size=0.95)
g1.save(t=eps) g1

text eps
eps.append(file) g1.eps
series px = na
series py = na
!points = 0
!curve = 0
vector(400) ex
vector(400) ey
%colour = ""
' Only the marks inside the plot area, between its clip and the reset (the
' legend draws a sample of the curve too).
!inside = 0
for !i = 1 to eps.@linecount
  %line = eps.@line(!i)
  if @right(%line, 9) = " rectclip" then
    !inside = 1
  endif
  if %line = "initclip" then
    !inside = 0
  endif
  if !inside = 0 then
    %line = ""
  endif
  if @right(%line, 10) = " 0 360 arc" and !points < 200 then
    !points = !points + 1
    px(!points) = @val(@word(%line, 1))
    py(!points) = @val(@word(%line, 2))
  endif
  if @right(%line, 12) = " setrgbcolor" then
    %colour = %line
  endif
  ' The ellipse takes the colour after its series' (green), the points
  ' keep theirs.
  if @right(%line, 14) = " lineto stroke" and %colour = "0 0.498039215686 0 setrgbcolor" and !curve < 400 then
    !curve = !curve + 1
    ex(!curve) = @val(@word(%line, 1))
    ey(!curve) = @val(@word(%line, 2))
  endif
next
if !points <> 200 or !curve < 300 then
  call fail("the picture draws " + @str(!points) + " points and " + @str(!curve) + " segments of the ellipse")
endif
' The page coordinates of the points are linear in the data.
equation mapx.ls px c x
equation mapy.ls py c y
if mapx.@r2 < 0.99999 or mapy.@r2 < 0.99999 then
  call fail("the points are not drawn at their data")
endif
!mx = @mean(x)
!my = @mean(y)
!sxx = @var(x) * 200 / 199
!syy = @var(y) * 200 / 199
!sxy = @cov(x, y) * 200 / 199
!det = !sxx * !syy - !sxy ^ 2
!k = 2 * @qfdist(0.95, 2, 198)
!lowx = 1e10
!highx = -1e10
for !j = 1 to !curve
  !dx = (ex(!j) - mapx.@coefs(1)) / mapx.@coefs(2) - !mx
  !dy = (ey(!j) - mapy.@coefs(1)) / mapy.@coefs(2) - !my
  !form = (!syy * !dx ^ 2 - 2 * !sxy * !dx * !dy + !sxx * !dy ^ 2) / !det
  if @abs(!form / !k - 1) > 0.02 then
    call fail("the ellipse's point " + @str(!j) + " lies at the level's form " + @str(!form) + ", not " + @str(!k))
  endif
  if !dx < !lowx then
    !lowx = !dx
  endif
  if !dx > !highx then
    !highx = !dx
  endif
next
' Its extent about the means is that of the ellipse either side.
!half = @sqrt(!k * !sxx)
if @abs(!highx / !half - 1) > 0.02 or @abs(-!lowx / !half - 1) > 0.02 then
  call fail("the ellipse spans " + @str(!lowx) + " to " + @str(!highx) + " about the mean of x, not +-" + @str(!half))
endif
