#include "app/startup/engine_services.h"
#include "output/table/table_print.h"

#include "app/automation/m_automation.h"
#include "app/automation/r_automation.h"
#include "app/automation/xlink_commands.h"
#include "app/automation/data_methods.h"
#include "app/shell/component_registration.h"
#include "app/shell/database_extensions.h"
#include "app/shell/file_associations.h"
#include "app/shell/frame_commands.h"

#include "analysis/classify/classify_procedure.h"
#include "analysis/covariance/covariance_views.h"
#include "analysis/equality/equality_views.h"
#include "analysis/factor/factor_object.h"
#include "analysis/filters/filter_entries.h"
#include "analysis/filters/series_interpolate.h"
#include "analysis/independence/bds_view.h"
#include "analysis/independence/vratio_ranks.h"
#include "analysis/independence/vratio_view.h"
#include "analysis/longrun/longrun_views.h"
#include "analysis/panelcoint/panel_coint_test.h"
#include "analysis/panelroot/panel_uroot.h"
#include "analysis/panelroot/pool_unit_root.h"
#include "analysis/pca/pca_views.h"
#include "analysis/resample/matrix_resample.h"
#include "analysis/resample/resample_procedure.h"
#include "analysis/seasonal/seasonal_adjust.h"
#include "analysis/seasonal/tramo_options.h"
#include "analysis/tabulate/cross_tabulation.h"
#include "analysis/tabulate/oneway_tabulation.h"
#include "analysis/tabulate/statby_view.h"
#include "analysis/unitroot/unit_root_view.h"
#include "data/data_records.h"
#include "data/matrix/lag_window_sample.h"
#include "data/matrix/vec_alpha.h"
#include "data/series/sample_text_without_nas.h"
#include "data/series/series_alpha.h"
#include "data/views/view_entries.h"
#include "database/database_files.h"
#include "database/database_formats.h"
#include "database/database_links_service.h"
#include "database/placing_fetch.h"
#include "database/search_order.h"
#include "estimation/arch/arch_estimation.h"
#include "estimation/arma/arma_views.h"
#include "estimation/cointreg/cointreg_estimation.h"
#include "estimation/diagnostics/coefficient_diagnostics.h"
#include "estimation/diagnostics/derivative_views.h"
#include "estimation/diagnostics/influence_statistics.h"
#include "estimation/diagnostics/leverage_plots.h"
#include "estimation/dialogs/estimation_dialog.h"
#include "estimation/discrete/discrete_model.h"
#include "estimation/eqtests/iv_tests.h"
#include "estimation/eqtests/residual_coint_test.h"
#include "estimation/eqtests/specification_tests.h"
#include "estimation/eqtests/wald_test.h"
#include "estimation/equation/estimation_commands.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/glm/glm_estimator.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/logl/likelihood_object.h"
#include "estimation/panel/panel_effects_tests.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_read_write_entries.h"
#include "estimation/quantile/quantile_estimation.h"
#include "estimation/quantile/quantile_views.h"
#include "estimation/sspace/state_space.h"
#include "estimation/stepwise/stepwise_search.h"
#include "estimation/system/system.h"
#include "estimation/var/var_object.h"
#include "graph/build/graph_command.h"
#include "graph/build/hist_graph.h"
#include "graph/build/result_graphs.h"
#include "graph/build/sspace_graphs.h"
#include "graph/distanalysis/coef_ellipse.h"
#include "graph/distanalysis/dist_matrix.h"
#include "graph/distanalysis/edf_test_view.h"
#include "graph/distanalysis/fit_matrices.h"
#include "graph/distanalysis/page_coefficients.h"
#include "graph/output/graph_output.h"
#include "graph/pages/graph_templates.h"
#include "graph/records/graph_records.h"
#include "graph/smoothing/layer_options.h"
#include "graph/statlayers/quantile_choice_records.h"
#include "import/services/dataset_formats.h"
#include "import/services/dataset_part_runner.h"
#include "import/services/distinct_values.h"
#include "import/services/file_type_keywords.h"
#include "import/transfer/foreign_import.h"
#include "lang/command/command_processor.h"
#include "lang/command/copy_command.h"
#include "lang/command/data_commands.h"
#include "lang/command/database_commands.h"
#include "lang/command/declarations.h"
#include "lang/command/delete_rename.h"
#include "lang/command/link_declaration.h"
#include "lang/command/matrix_declarations.h"
#include "lang/command/memory_command.h"
#include "lang/command/object_route.h"
#include "lang/command/output_redirection.h"
#include "lang/command/outside_data_commands.h"
#include "lang/command/page_operation_commands.h"
#include "lang/command/page_selection_commands.h"
#include "lang/command/process_commands.h"
#include "lang/command/program_commands.h"
#include "lang/command/rndseed.h"
#include "lang/command/spool_declaration.h"
#include "lang/command/store_fetch_commands.h"
#include "lang/command/workfile_file_commands.h"
#include "lang/program/environment_functions.h"
#include "lang/eval/math_functions.h"
#include "lang/eval/matrix_functions.h"
#include "lang/eval/scalar_function_dispatch.h"
#include "lang/eval/statistics_functions.h"
#include "lang/eval/string_functions.h"
#include "lang/program/brace_replacement.h"
#include "lang/program/command_capture.h"
#include "lang/program/program_hooks.h"
#include "lang/program/run_commands.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_drivers.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_model.h"
#include "lang/solve/system_views.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "model/model.h"
#include "objects/date_structure.h"
#include "output/table/dense_sheet.h"
#include "output/table/label_view_service.h"
#include "output/text/text_object.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_format_error.h"
#include "runtime/files/file_format_lookups.h"
#include "runtime/random/random_generator.h"
#include "runtime/records/record_objects.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/cell_value_text.h"
#include "runtime/text/expression_text_expansion.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "sets/lists/group_sheet.h"
#include "sets/lists/group_views.h"
#include "sets/samples/sample.h"
#include "stats/random/rnd_gen.h"
#include "tabulation/value_coding.h"
#include "workfile/directory_entries.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/workbook.h"
#include "workfile/records/core_records.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace {

// Expressions read the text of an alpha series cell by cell; an observation
// outside the series reads as the empty text.
void readAlphaCell(nobject* object, int32_t obs, vstring& out) {
  // A link of an alpha series reads the cells of its computed values.
  if (const auto* link = dynamic_cast<const seriesLink*>(object)) {
    out.assignView(link->linkTextAt(obs));
    return;
  }
  const auto* alpha = dynamic_cast<const seriesAlpha*>(object);
  if (alpha == nullptr) {
    out.clear();
    return;
  }
  out.assignView(alpha->textAt(obs));
}

// A workbook's dialog views run their command word without arguments, which
// asks for the arguments in the command's own dialog (error 80 when nobody
// can answer one). The book is the active workfile: its window is active.
void runWorkbookDialog(const char* word, workbook& book) {
  vstring text(word);
  theCommandProcessor().dispatch(text, &book, false);
}

// The frame and link commands, the services the layers below the command
// language read (the line being run, random generators, scratch stacks), and
// the file types, formats and records of workfiles, foreign files and
// databases.
void installPlatformAndFileServices() {
  // CTHEME and CLOSEALL; the windowed start installs what they do there.
  registerFrameCommands();
  // ASSOCIATEF, UNASSOCIATEF and REASSOCIATE.
  registerAssociationCommands();
  // XOPEN, XRUN, ... and the R link they open.
  installExternalLinkCommands();
  installRLink();
  installMLink();
  registerDatabaseExtensionCommands();
  registerComponentCommands();
  // The layers below the command language read the line being run through this view.
  (void)installCommandLineView(&theCommandProcessor());
  (void)installRndGenFactory(createRndGen);
  installProgramInterpreterHooks();
  installQuantileChoiceRecords();
  (void)installScratchStackMaker(makeThreadStackAllocator);
  (void)installFileTypeKeywordTable(&importFileTypeKeywords());
  (void)installDatasetFormatTable(&datasetLibraryFormats());
  // The dataset library reads the rows of large delimited files in blocks on the pool.
  installDatasetPartRunner();
  (void)installWorkfileExtensionQuery(isDatasetFileExtension);
  (void)installDistinctValueCoder(&importDistinctValueCoder());
  installForeignTransferServices();
  installReadWriteProcedures();
  (void)installDatabaseFormatLookup(&registryDatabaseFormats());
  (void)installDatabaseFormatRegistry(&databaseEngineFormatRegistry());
  (void)installBadDateFormatReporter(reportBadDateFormat);
  (void)installRecordObjects(&workfileRecordObjects());
  installGraphOutputServices();
}

// The estimation handler of equations and the estimators of the methods
// that install their own.
void installEquationEstimators() {
  // Equations build the estimation handler and run their estimates,
  // residuals and forecasts over it.
  registerEquationHandler();
  // Equations of method GLM estimate through the GLM estimator.
  installGlmEstimation();
  // Equations of method QREG estimate through the quantile estimator.
  installQuantileEstimation();
  // Cointegrating regressions (COINTREG): FMOLS, CCR and DOLS.
  installCointegratingRegression();
  // Binary, count and censored equations estimate by maximum likelihood.
  installDiscreteEstimation();
  // ARCH equations: estimator, residuals, variance forecast and records.
  installArchEstimation();
  registerArchViewEntry();
}

// Graphs and their builders, the samples of pages and groups, tables' printing
// and the record readers of every stored object.
void registerGraphsAndRecords() {
  registerGraphCommands();
  registerResultGraphBuilders();
  // Equations draw the joint confidence ellipses of their coefficients.
  registerCoefficientEllipseView();
  registerStateSpaceGraphs();
  registerPageStructureRecord();
  // Samples outside any page keep a structure of their own range.
  (void)installRangeStructureMaker(makeDetachedStructure);
  // A group made into a matrix narrows its sample to the members' lag window.
  (void)installLagWindowSampleMaker(lagWindowSampleOf);
  (void)installSampleTextWithoutNAsMaker(sampleTextWithoutNAsOf);
  registerTableRecordReaders();
  // Tables print through their own routine: chunks, pages, repeated headers.
  registerTablePrinting();
  registerDataObjectRecords();
  registerLinkRecordReader();
  registerLinkDeclaration();
  registerSpoolDeclaration();
  registerCoreRecordReaders();
  registerTextRecordReader();
  registerStatLayerRecordReaders();
  registerGraphRecordReaders();
  // The user's graph defaults replace the built-in ones before any graph is made.
  (void)loadGraphDefaults();
  registerModelRecordReader();
  registerModelObject();
}

// The commands and @-functions of the language.
void registerLanguageCommands() {
  registerMemoryReportCommand();
  registerPageOperationCommands();
  registerRndseedCommand();
  registerProgramCommands();
  registerProcessCommands();
  registerOutputCommands();
  registerDataCommands();
  registerObjectRouteCommands();
  registerDeclarationCommands();
  registerDeleteRenameCommands();
  registerCopyCommand();
  registerProgramRunCommands();
  registerStringFunctions();
  registerEnvironmentFunctions();
  installCommandCapture();
  // The Application's data members (GetSeries, Put, Lookup ...).
  registerDataMethods();
  registerMatrixDeclarationCommands();
  registerMathAndDateFunctions();
  // Matrix objects apply the scalar @-functions element by element through it.
  installScalarFunctionDispatch();
  registerPageSelectionCommands();
  registerWorkfileFileCommands();
}

// The views and procedures of series and groups: seasonal adjustment, tests,
// distributions, unit roots, filters and tabulations.
void registerAnalysisEntries() {
  registerTramoSeatsEntry();
  registerSeasonalAdjustEntries();
  installGroupViewEntries();
  // A System's made group shows as a display sheet over its own copy; the
  // System deletes the group once the sheet is built.
  (void)installSystemGroupSheetBuilder([](series_list& list, const char* title, const vsample* rows) -> viewObject* {
    return makeGroupDisplaySheet(list, title, rows);
  });
  registerEqualityTestEntries();
  registerCovarianceEntries();
  registerPrincipalComponentsEntries();
  registerBdsTestEntry();
  // Distribution tests and fits; a fit started from C reads the page's vector.
  registerEdfTestEntry();
  registerDistributionMatrixEntry();
  registerFitMatricesEntry();
  installPageCoefficientSource();
  registerVratioRanks();
  registerVarianceRatioEntry();
  registerUnitRootEntry();
  registerPanelUnitRootEntries();
  registerPanelCointEntries();
  registerLongRunViewEntries();
  registerInstrumentTestsEntry();
  // The residual and specification tests, and omitted and redundant
  // variables of the methods without instruments.
  registerSpecificationTestsEntry();
  registerWaldTestView();
  registerPanelViewEntry();
  registerPanelHandler();
  registerFilterEntries();
  registerInterpolationEntry();
  registerHistogramEntry();
  registerClassifyEntry();
  registerResampleEntries();
  registerOneWayTabulationEntry();
  registerCrossTabulationEntry();
  registerStatsByClassificationEntry();
}

// Databases: their commands, the banks, fetches, links and files.
void installDatabaseServices() {
  registerDatabaseCommands();
  registerStoreFetchCommands();
  // TSD files, the KVB bank, Haver databases and the FTP request service.
  registerTsdCommands();
  registerKvbCommands();
  registerHaverCommands();
  registerCbocCommand();
  // Helper workfiles place what they fetch through it.
  installPlacingFetch();
  // Series linked to database entries are fetched and refreshed from them.
  installDatabaseLinksService();
  // Names a page lacks are fetched through the registry's search order.
  installRegistrySearchOrder();
  // Database files open as workfiles and pages save as database files; the
  // fetch that fills such a workfile runs as a typed command.
  installDatabaseFileServices();
  (void)installDatabaseCommandRunner([](const std::string& line) {
    vstring text(line.c_str());
    executeCommand(text, false);
  });
}

// The estimation commands, the equations' estimation sheet and method views,
// and the commands of VARs, systems, likelihoods, state spaces, pools and
// factors.
void registerEstimationCommandsAndViews() {
  registerEstimationCommands();
  // The equations' estimation sheet, which asks only where a window can.
  installEquationEstimationDialog();
  // The equation's ARMA view (code 26) among its method views.
  registerArmaViewEntry();
  // The gradient and derivative views of every method; the quantile entry
  // after it keeps its own gradients view.
  registerDerivativeViewEntry();
  // Confidence intervals, variance inflation, scaled coefficients and the
  // covariance decomposition of least-squares equations.
  registerCoefficientDiagnosticViews();
  registerInfluenceViews();
  registerLeveragePlotViews();
  registerStepwiseEstimator();
  registerQuantileViewEntry();
  registerArmaForecasts();
  registerArmaResiduals();
  registerVarCommands();
  // The residual-based cointegration tests of groups (COINT(METHOD=EG, PO)).
  installResidualCointegrationEntry();
  registerSystemCommands();
  registerLikelihoodCommands();
  registerStateSpaceCommands();
  registerPoolCommands();
  (void)installPoolSeriesExpander(&expandPoolSeriesNames);
  (void)installPoolUnitRootView([](Pool& pool, const std::string& arguments, std::span<const vstring> options) {
    return static_cast<viewObject*>(poolUnitRootView(pool, vstring(arguments.c_str()), options));
  });
  registerFactorAnalysis();
}

// Expressions wherever the floors below compile or evaluate them, and the
// statistics, resampling and matrix @-functions.
void installExpressionServices() {
  installLabelViewServices();
  installExpressionSpecificationCompiler();
  // Samples, lists and formulas below the command language compile through it.
  installExpressionFactory();
  // Numbers given as texts (matrix FILL items, options) are compiled expressions.
  installExpressionNumberEvaluator();
  (void)installAlphaReader(readAlphaCell);
  (void)installStringVectorFactory(stringVectorOfLines);
  // A text typed into a cell of a numeric object, and a table's formula
  // entry after its "=", are expressions.
  (void)installCellValueReader(evaluateTypedNumber);
  // A series formula is expanded as a typed expression is.
  (void)installExpressionTextExpander(replaceInExpressionText);
  (void)installCellFormulaEvaluator(evaluateTypedNumber);
  installCommandDialogRunner(runWorkbookDialog);
  (void)ui::installPendingErrorProbe(threadErrorPending);
  registerStatisticsFunctions();
  registerResampleFunctions();
  // Last: the matrix form of @REPLACE hands other first arguments to the
  // handler installed for the code before it (the text form).
  registerMatrixFunctions();
}

}  // namespace

void installEngineServices() {
  // In this order: a later entry may hand on to one installed before it.
  installPlatformAndFileServices();
  installEquationEstimators();
  registerGraphsAndRecords();
  registerLanguageCommands();
  registerAnalysisEntries();
  installDatabaseServices();
  registerEstimationCommandsAndViews();
  installExpressionServices();
}

}  // namespace tamrix
