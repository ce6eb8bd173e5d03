' statsmodels' dynamic forecasts of the VAR(2) of _var_macrodata over
' 2007Q1-2009Q3 from the data up to 2006Q4, written by
' data/make_var_forecast_statsmodels.py.
scalar ref_fc_dlgdp_1 = 0.007136205146177458
scalar ref_fc_dlgdp_2 = 0.008102064736897304
scalar ref_fc_dlgdp_3 = 0.007112129985442091
scalar ref_fc_dlgdp_4 = 0.007371407557193213
scalar ref_fc_dlgdp_5 = 0.0075291494499564755
scalar ref_fc_dlgdp_6 = 0.007563001031404997
scalar ref_fc_dlgdp_7 = 0.007602300715891111
scalar ref_fc_dlgdp_8 = 0.007626459686441994
scalar ref_fc_dlgdp_9 = 0.007641112069324102
scalar ref_fc_dlgdp_10 = 0.00764983823454855
scalar ref_fc_dlgdp_11 = 0.007655345609518721
scalar ref_fc_dlcons_1 = 0.007720372891567254
scalar ref_fc_dlcons_2 = 0.007703809575366788
scalar ref_fc_dlcons_3 = 0.008072741652176765
scalar ref_fc_dlcons_4 = 0.00811102816660042
scalar ref_fc_dlcons_5 = 0.008185643019853545
scalar ref_fc_dlcons_6 = 0.008226559041627859
scalar ref_fc_dlcons_7 = 0.008253945279445824
scalar ref_fc_dlcons_8 = 0.008269704697056601
scalar ref_fc_dlcons_9 = 0.008279687644142298
scalar ref_fc_dlcons_10 = 0.008285823126777753
scalar ref_fc_dlcons_11 = 0.008289576235373224
scalar ref_fc_dlinv_1 = 0.0058979832188045455
scalar ref_fc_dlinv_2 = 0.011771211566494508
scalar ref_fc_dlinv_3 = 0.004952566094253449
scalar ref_fc_dlinv_4 = 0.006620552156137891
scalar ref_fc_dlinv_5 = 0.00741896881616943
scalar ref_fc_dlinv_6 = 0.007539858977240488
scalar ref_fc_dlinv_7 = 0.007701718484143957
scalar ref_fc_dlinv_8 = 0.00781227762897088
scalar ref_fc_dlinv_9 = 0.00787595239332337
scalar ref_fc_dlinv_10 = 0.007913589880919709
scalar ref_fc_dlinv_11 = 0.007937628193707186
