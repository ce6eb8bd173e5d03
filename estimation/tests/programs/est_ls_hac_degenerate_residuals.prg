' HAC covariances of fits whose residuals are all zero (a constant series),
' all alike but one, or zero with a missing observation, on 5, 22 and 100
' observations, with and without frequency weights, through every kernel and
' every bandwidth rule. Each ends with its estimate or one error: zero
' residuals crashed the estimate (status 139) when the Andrews rule's AR(1)
' fits failed, and gave a bandwidth of 0 / 0 to the Newey-West rule. Without
' variation the automatic rules refuse with "Data have zero variance"; the
' fixed ones give standard errors of 0. Two fixed cases of the series with
' one outlier match statsmodels (data/make_hac_one_outlier_reference.py).
include ../../../lang/tests/programs/_fn_checks
%failed = ""
setmaxerrs 100000
for %n 5 22 100
  wfcreate(wf=w{%n}) u {%n}
  series y0 = 3
  series y1 = 3 + (@trend = 1)
  series y2 = 3
  y2(3) = na
  for %y y0 y1 y2
    for %k none bart bohman daniell parz parzriesz parzgeo parzcauchy quadspec trunc thamm thann tparz
      for %b fixednw andrews neweywest 3
        for %w plain weighted
          !before = @errorcount
          if %w = "plain" then
            equation e.ls(cov=hac, covkern={%k}, covbw={%b}) {%y} c
            %message = @upper(@lasterrstr)
          else
            equation e.ls(cov=hac, covkern={%k}, covbw={%b}, fwgt=@abs({%y})) {%y} c
            %message = @upper(@lasterrstr)
          endif
          !errors = @errorcount - !before
          %case = %n + " " + %y + " " + %k + " " + %b + " " + %w
          if !errors > 1 then
            %failed = %failed + " [" + %case + ": " + @str(!errors) + " errors]"
          endif
          ' Without variation: an automatic rule has no bandwidth to find, and
          ' a fixed one gives the covariance of zero scores.
          !automatic = %b = "andrews" or %b = "neweywest"
          !zero = %y <> "y1"
          ' Neither the none nor the Daniell kernel takes an automatic rule, nor
          ' does the truncated kernel the Newey-West one (no lag exponent).
          !plainkernel = %k <> "none" and %k <> "daniell" and (%k <> "trunc" or %b <> "neweywest")
          if !zero and !automatic and !plainkernel then
            if !errors <> 1 or @instr(%message, "DATA HAVE ZERO VARIANCE") = 0 then
              %failed = %failed + " [" + %case + ": not refused for zero variance]"
            endif
          endif
          if !zero and !automatic = 0 and %k <> "none" then
            if !errors <> 0 then
              %failed = %failed + " [" + %case + ": " + %message + "]"
            else
              if e.@stderrs(1) <> 0 then
                %failed = %failed + " [" + %case + ": standard error " + @str(e.@stderrs(1)) + "]"
              endif
            endif
          endif
          if @isobject("e") then
            delete e
          endif
        next
      next
    next
  next
  if %n = "22" then
    equation eb.ls(cov=hac, covkern=bart, covbw=3) y1 c
    call within("Bartlett, bandwidth 3", eb.@stderrs(1), 0.0438521164980121, 1e-10)
    equation et.ls(cov=hac, covkern=trunc, covbw=3) y1 c
    call within("truncated, bandwidth 3", et.@stderrs(1), 0.0426107666618678, 1e-10)
  endif
  wfclose
next
clearerrs
setmaxerrs 1
if %failed <> "" then
  call fail(%failed)
endif
