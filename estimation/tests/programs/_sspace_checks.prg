' Checks of a state-space object's filter and smoother at one observation
' against the statsmodels numbers of _sspace_reference (names
' ref_<model>_<what>_<t>_<i>[<j>]); see data/make_sspace_reference.py.

' The vector member at observation !t against ref_{%model}_{%what}_{!t}_{i}.
subroutine ss_vector(string %object, string %member, string %model, string %what, scalar !t, scalar !m)
  vector ss_v = {%object}.{%member}(!t)
  for !ss_i = 1 to !m
    %ss_ref = "ref_" + %model + "_" + %what + "_" + @str(!t) + "_" + @str(!ss_i)
    call within(%object + "." + %member + "(" + @str(!t) + ")(" + @str(!ss_i) + ")", ss_v(!ss_i), {%ss_ref}, 1e-8)
  next
endsub

' The symmetric member at observation !t, its lower triangle.
subroutine ss_sym(string %object, string %member, string %model, string %what, scalar !t, scalar !m)
  sym ss_s = {%object}.{%member}(!t)
  for !ss_i = 1 to !m
    for !ss_j = 1 to !ss_i
      %ss_ref = "ref_" + %model + "_" + %what + "_" + @str(!t) + "_" + @str(!ss_i) + @str(!ss_j)
      call within(%object + "." + %member + "(" + @str(!t) + ")(" + @str(!ss_i) + "," + @str(!ss_j) + ")", ss_s(!ss_i, !ss_j), {%ss_ref}, 1e-8)
    next
  next
endsub

' Everything the reference holds at !t; the predicted covariance only past
' the !d diffuse periods, the filtered one from the last of them.
subroutine ss_at(string %object, string %model, scalar !t, scalar !m, scalar !d)
  call ss_vector(%object, "@pred_state", %model, "ps", !t, !m)
  call ss_vector(%object, "@curr_state", %model, "cs", !t, !m)
  call ss_vector(%object, "@sm_state", %model, "ss", !t, !m)
  call ss_vector(%object, "@sm_r", %model, "r", !t, !m)
  call ss_sym(%object, "@sm_statecov", %model, "sc", !t, !m)
  call ss_sym(%object, "@sm_n", %model, "n", !t, !m)
  if !t > !d then
    call ss_sym(%object, "@pred_statecov", %model, "pc", !t, !m)
  endif
  if !t >= !d then
    call ss_sym(%object, "@curr_statecov", %model, "cc", !t, !m)
  endif
  if !t > 1 then
    call ss_vector(%object, "@sm_stateerr", %model, "su", !t, !m)
  endif
  vector ss_e = {%object}.@sm_signalerr(!t)
  call within(%object + " signal disturbance at " + @str(!t), ss_e(1), ref_{%model}_se_{!t}, 1e-8)
  sym ss_ev = {%object}.@sm_signalerrcov(!t)
  call within(%object + " its variance at " + @str(!t), ss_ev(1, 1), ref_{%model}_sev_{!t}, 1e-8)
endsub
