' A SAS transport library lists its members, and a SAS program file its
' data table by the DATA step's name (its value-label sets describe others
' and are left out).
%t = @tablenames("data/haven_mixed.xpt")
if @len(%t) <> @len("MIXED") or %t <> "MIXED" then
  seterr "@tablenames of a transport library gives [" + %t + "]"
endif
%t = @tablenames("data/survey.sas")
if @len(%t) <> @len("survey") or %t <> "survey" then
  seterr "@tablenames of a SAS program file gives [" + %t + "]"
endif
