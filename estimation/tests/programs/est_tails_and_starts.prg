' warns: Convergence not achieved after 1 iteration
' Likelihoods that are finite stay finite in the tails, and a step that
' leaves the model's region is backed off. The ordered extreme value model
' forms each category's probability from the complements where they are
' small, so that the top category keeps a probability of 1e-24 (formed as
' 1 - F it rounds to 0 once the index passes about 3.6, and the estimation
' stopped with "Non-positive likelihood value"): the wine ratings
' (make_wine_ordered_reference.R, ordinal's clm) from the default start and
' from a moderate start, and a 0/1 variable, whose ordered fit is the
' binary extreme value model (slopes alike, the limit minus the constant;
' make_swisslabor_reference.py), from the default start and from a start at
' the far tail. The default start of that 0/1 fit takes the slopes of the
' binary fit of y >= 1 (the midpoint rule cut at y >= 0, where every
' observation is a success and the binary fit has nothing to fit), so that
' one iteration all but reaches the maximum. The gamma GLM with the inverse link (the cherry trees,
' make_trees_gamma_reference.R, R's glm) from a start where every mean is
' positive and the first step drives some below zero.
include ../../../lang/tests/programs/_fn_checks

wfopen data/wine.csv
include _wine_ordered_reference
for !user = 0 to 1
  %s = ""
  if !user then
    vector(6) start
    start.fill 0, 0, -1, 0, 1, 4
    for !j = 1 to 6
      c(!j) = start(!j)
    next
    %s = "s"
  endif
  equation w.ordered({%s}, d=x) rating warm contactyes
  for !j = 1 to 6
    call within("wine " + %s + " coef " + @str(!j), w.@coefs(!j), ref_wine_b{!j}, 1e-6)
    call within("wine " + %s + " s.e. " + @str(!j), w.@stderrs(!j), ref_wine_se{!j}, 1e-5)
  next
  call within("wine " + %s + " logl", w.@logl, ref_wine_ll, 1e-10)
next

wfopen data/swisslabor.csv
include _swisslabor_reference
series inc2 = income^2
series age2 = age^2
for !user = 0 to 1
  %s = ""
  if !user then
    for !j = 1 to 8
      c(!j) = 0
    next
    c(9) = 4
    %s = "s"
  endif
  equation p.ordered({%s}, d=x) part income inc2 age age2 education youngkids oldkids foreign
  for !j = 1 to 8
    !r = !j + 1
    call within("part " + %s + " slope " + @str(!j), p.@coefs(!j), ref_extreme_b{!r}, 1e-6)
  next
  call within("part " + %s + " limit", p.@coefs(9), -ref_extreme_b1, 1e-6)
  call within("part " + %s + " logl", p.@logl, ref_extreme_ll, 1e-10)
next

equation p1.ordered(d=x, m=1) part income inc2 age age2 education youngkids oldkids foreign
call within("part after one iteration, logl", p1.@logl, ref_extreme_ll, 1e-5)

wfopen data/trees.csv
include _trees_gamma_reference
' The default start, then the start given under each iteration: Marquardt
' steps that leave the region are damped, the step searches halve them.
for %m default marquardt irls newton
  %s = "family=gamma, link=inverse"
  if %m <> "default" then
    %s = %s + ", s, estmethod=" + %m
    c(1) = 0.05
    c(2) = 0
    c(3) = 0
  endif
  equation g.glm({%s}) volume c girth height
  for !j = 1 to 3
    call within("gamma " + %s + " coef " + @str(!j), g.@coefs(!j), ref_trees_b{!j}, 1e-6)
    call within("gamma " + %s + " s.e. " + @str(!j), g.@stderrs(!j), ref_trees_se{!j}, 1e-5)
  next
next
