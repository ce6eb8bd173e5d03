#include "app/ui/window_services.h"

#include "app/ui/addin_dialogs.h"
#include "app/ui/component_dialogs.h"
#include "app/ui/global_options_sheet.h"
#include "app/ui/menu_dialogs.h"
#include "app/ui/print_dialogs.h"
#include "app/ui/update_messages.h"

#include "app/ui/xlog_window.h"
#include "gui/dialogs/one_edit.h"

#include "analysis/covariance/ui/covariance_dialog.h"
#include "analysis/pca/ui/eigen_decomp_dialog.h"
#include "analysis/pca/ui/prcomp_sheet.h"
#include "analysis/independence/ui/bds_dialog.h"
#include "graph/distanalysis/ui/dist_matrix_dialog.h"
#include "graph/distanalysis/ui/edf_dialog.h"
#include "graph/distanalysis/ui/ellipse_dialog.h"
#include "graph/distanalysis/ui/fit_matrix_dialog.h"
#include "graph/statlayers/ui/layer_customize.h"
#include "analysis/independence/ui/vratio_dialog.h"
#include "analysis/factor/ui/factor_window.h"
#include "analysis/filters/ui/filter_dialogs.h"
#include "analysis/filters/ui/interpolate_dialog.h"
#include "analysis/classify/ui/classify_dialog.h"
#include "analysis/resample/ui/bootstrap_dialog.h"
#include "analysis/tabulate/ui/xtab_dialogs.h"
#include "analysis/equality/ui/equality_dialogs.h"
#include "analysis/seasonal/ui/seas_dialog.h"
#include "analysis/seasonal/ui/tramo_property_sheet.h"
#include "analysis/seasonal/ui/x12_property_sheet.h"
#include "analysis/unitroot/ui/unit_root_dialog_window.h"
#include "analysis/longrun/ui/longrun_dialog_windows.h"
#include "analysis/panelcoint/ui/pcoint_dialog_window.h"
#include "analysis/panelroot/ui/panel_uroot_dialog_window.h"
#include "database/ui/db_dialogs.h"
#include "database/ui/db_window.h"
#include "estimation/pool/ui/pool_dialogs.h"
#include "estimation/pool/ui/pool_window.h"
#include "estimation/discrete/ui/binary_dialogs.h"
#include "estimation/arch/ui/makegarch_dialog.h"
#include "estimation/system/ui/sys_estimation_sheet.h"
#include "estimation/system/ui/sys_garch_dialog_window.h"
#include "estimation/logl/ui/logl_window.h"
#include "estimation/sspace/ui/sspace_window.h"
#include "estimation/system/ui/system_window.h"
#include "estimation/var/ui/var_analysis_sheets.h"
#include "estimation/var/ui/var_residual_dialogs.h"
#include "estimation/var/ui/var_spec_sheet.h"
#include "estimation/var/ui/var_window.h"
#include "estimation/system/ui/sys_resid_dialogs.h"
#include "estimation/ui/makeresid_dialog.h"
#include "estimation/ui/confint_dialog.h"
#include "estimation/ui/leverage_dialog.h"
#include "estimation/ui/breakpoint_dialogs.h"
#include "estimation/ui/forecast_dialog.h"
#include "estimation/ui/variable_test_dialogs.h"
#include "estimation/ui/equation_menus.h"
#include "estimation/ui/equation_window.h"
#include "estimation/arma/ui/arma_struct_dialog.h"
#include "estimation/quantile/ui/qreg_test_sheet.h"
#include "estimation/dialogs/ui/estimation_sheet.h"
#include "gui/windows/object_window_services.h"
#include "import/legacy/ui/foreign_dialog_windows.h"
#include "import/preview/ui/data_display_wizard.h"
#include "model/ui/model_dialogs.h"
#include "model/ui/model_window.h"
#include "data/series/ui/series_properties_sheet.h"
#include "data/series/ui/series_window.h"
#include "data/valmap/ui/valmap_window.h"
#include "output/spool/ui/spool_window.h"
#include "output/table/ui/group_report_dialogs_ui.h"
#include "output/table/ui/insert_delete_dialogs_ui.h"
#include "output/table/ui/table_file_dialogs_ui.h"
#include "output/table/ui/table_options_sheet.h"
#include "output/table/ui/sort_order_dialogs_ui.h"
#include "output/table/ui/table_window.h"
#include "output/text/ui/text_window.h"
#include "workfile/ui/page_sheets.h"
#include "workfile/ui/object_filter_dialog.h"
#include "workfile/ui/object_paste_copy.h"
#include "workfile/ui/link_dialogs.h"
#include "workfile/ui/structure_dialogs.h"
#include "workfile/ui/workfile_window.h"
// The group window.
#include "sets/lists/ui/group_window.h"
// Graph windows.
#include "graph/ui/graph_window.h"

namespace tamrix {

void installWindowServices() {
  // The logs of the R and MATLAB links.
  installXLogWindows();
  installFilterDialogs();
  installInterpolateDialog();
  installSortOrderDialogs();
  installInsertDeleteDialogs();
  installGroupReportDialogs();
  // The table's save-options, cell-comment and cell-format dialogs.
  installTableFileDialogs();
  installTableOptionsSheet();
  installValMapWindow();
  installSeriesPropertiesSheet();
  installEqualityTestDialogs();
  installTramoPropertySheet();
  installX12PropertySheet();
  installSeasDialog();
  installBdsDialog();
  installEdfDialog();
  installEllipseDialog();
  installDistMatrixDialog();
  installFitMatrixDialog();
  installLayerCustomizeDialogs();
  installBootstrapDialog();
  installClassifyDialog();
  installMakeResidDialog();
  installConfidenceIntervalDialog();
  installTextWindows();
  installSpoolWindows();
  installLeverageDialog();
  installLeveragePlotDialog();
  installBreakpointDialogs();
  installForecastDialog();
  installVariableTestDialogs();
  installEquationMenus();
  installEquationWindow();
  installPoolDialogs();
  installPoolWindow();
  installBinaryDialogs();
  installXTabDialogs();
  installVratioDialog();
  installUnitRootDialog();
  installPanelUrootDialog();
  installPanelCointDialog();
  installLongRunDialogs();
  installCovarianceDialogs();
  installEigenDecompDialog();
  installPrCompSheet();
  installArmaStructDialog();
  installQregTestSheet();
  installEstimationSheet();
  installMakeGarchDialog();
  installSystemResidualDialogs();
  installSystemEstimationSheet();
  installSystemGarchDialog();
  installSystemWindow();
  installLoglWindow();
  installStateSpaceWindow();
  installVARSpecificationSheet();
  installVARWindow();
  installVarAnalysisSheets();
  installMultivariateResidualDialogs();
  installModelDialogs();
  installModelWindow();
  dbui::installDatabaseDialogs();
  importui::installForeignDialogs();
  importui::installImportWizardWindows();
  gui::installObjectWindowServices();
  installFactorWindow();
  gui::installTableWindows();
  installPageSheets();
  installStructureDialogs();
  installLinkDialogs();
  installCopyObjectPaste();
  installObjectFilterWindow();
  gui::installWorkfileWindows();
  // Shown databases open their windows.
  gui::installDatabaseWindows();
  // Graph windows.
  installGraphWindows();
  // The group window.
  installGroupWindow();
  installSeriesWindow();
  // Last: the named prompts that no subsystem registered get their titles
  // and labels.
  gui::registerNamedPrompts();
}

void installProgramDialogs() {
  installMenuDialogs();
  installAddinDialogs();
  installComponentDialogs();
  installPrintDialogs();
  installWorkfileSaveDialog();
  installUpdateDialog();
}

}  // namespace tamrix
