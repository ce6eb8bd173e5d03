' Checks of the residual and specification test tables: the head rows that
' every test table shares and one statistic row read back at twelve
' significant digits.

' Rows 1 to 5: the title, the equation, the subject, a blank row and the
' Value / df / Probability header.
subroutine testhead(table th_t, string %th_title, string %th_eq, string %th_subject)
  call celltext(th_t, 1, 1, %th_title)
  call celltext(th_t, 2, 1, "Equation: " + %th_eq)
  call celltext(th_t, 3, 1, %th_subject)
  call celltext(th_t, 4, 1, "")
  call celltext(th_t, 5, 2, "Value")
  call celltext(th_t, 5, 3, "df")
  call celltext(th_t, 5, 4, "Probability")
endsub

' A statistic row: its label, the degrees of freedom as shown, and the
' value and probability within a relative 1e-6 of the reference.
subroutine statrow(table sr_t, scalar sr_row, string %sr_label, scalar sr_want, string %sr_df, scalar sr_pwant)
  call celltext(sr_t, sr_row, 1, %sr_label)
  call celltext(sr_t, sr_row, 3, %sr_df)
  %sr_cells = "b" + @str(sr_row) + ":d" + @str(sr_row)
  sr_t.setformat({%sr_cells}) e.12
  call cellnear(sr_t, sr_row, 2, sr_want, 1e-6 * @abs(sr_want) + 1e-12)
  call cellnear(sr_t, sr_row, 4, sr_pwant, 1e-6 * @abs(sr_pwant) + 1e-12)
endsub

' A row of the F-test or LR test summary: its label, the value within a
' relative 1e-6 of the reference and the degrees of freedom.
subroutine summaryrow(table su_t, scalar su_row, string %su_label, scalar su_want, scalar su_df)
  call celltext(su_t, su_row, 1, %su_label)
  call cellnear(su_t, su_row, 3, su_df, 0)
  %su_cells = "b" + @str(su_row) + ":b" + @str(su_row)
  su_t.setformat({%su_cells}) e.12
  call cellnear(su_t, su_row, 2, su_want, 1e-6 * @abs(su_want) + 1e-12)
endsub
