#pragma once
// The command numbers of the menus and the bars: the items of the main menu
// (resources/main_menu.txt gives each its text), the items the frame adds as
// its menus open (recent files, add-ins, the open windows, the drop menu),
// the items of the object windows' menus and bars that the frame carries out
// for the window in front, the items a window carries out itself, those of
// the text editor and those of a pane's menus. A number has one name here; it
// is the command's identity in the menu resources and the bars, so the values
// never change. The numbers of the windows' own block (kFirstWindowOwnBlock
// to kLastWindowOwnBlock) that the windows' own menus give mean one thing
// per window, and the window that reads them names them.

#include <cstdint>

namespace tamrix::gui::menucommand {

// File.
inline constexpr int32_t kNewWorkfile = 277;
inline constexpr int32_t kNewDatabase = 283;
inline constexpr int32_t kNewProgram = 276;
inline constexpr int32_t kNewTextFile = 24331;
inline constexpr int32_t kOpenWorkfile = 24332;
inline constexpr int32_t kOpenForeignData = 24345;
inline constexpr int32_t kOpenDatabase = 24342;
inline constexpr int32_t kOpenPrograms = 24343;
inline constexpr int32_t kOpenAddinPrograms = 24347;
inline constexpr int32_t kOpenTextFile = 24344;
inline constexpr int32_t kLoadWorkfilePage = 294;
inline constexpr int32_t kSaveWorkfilePage = 295;
inline constexpr int32_t kRead = 790;
inline constexpr int32_t kImportFromFile = 794;
inline constexpr int32_t kTsdImport = 280;
inline constexpr int32_t kKvbFetch = 791;
inline constexpr int32_t kConferenceBoardFetch = 279;
inline constexpr int32_t kFetchFromDatabase = 226;
inline constexpr int32_t kWrite = 792;
inline constexpr int32_t kTsdExport = 281;
inline constexpr int32_t kPrint = 229;
inline constexpr int32_t kPrintSetup = 236;
inline constexpr int32_t kRun = 228;
inline constexpr int32_t kExit = 24310;

// Edit: the text editor carries out Undo to Clear and the find items, and
// the table panes Cut, Copy and Paste as well.
inline constexpr int32_t kUndo = 24321;
inline constexpr int32_t kCut = 24322;
inline constexpr int32_t kCopy = 24323;
inline constexpr int32_t kPaste = 24324;
inline constexpr int32_t kClear = 24325;
inline constexpr int32_t kFind = 24351;
inline constexpr int32_t kReplace = 24352;
inline constexpr int32_t kFindNext = 24353;
inline constexpr int32_t kPasteSpecial = 24329;
inline constexpr int32_t kPasteAsNewWorkfile = 23368;

// Object.
inline constexpr int32_t kNewObject = 275;

// Quick.
inline constexpr int32_t kSample = 202;
inline constexpr int32_t kGenerateSeries = 242;
inline constexpr int32_t kShow = 272;
inline constexpr int32_t kQuickGraph = 287;
inline constexpr int32_t kEmptyGroup = 215;
inline constexpr int32_t kHistogramAndStats = 222;
inline constexpr int32_t kCorrelogram = 207;
inline constexpr int32_t kUnitRootTest = 208;
inline constexpr int32_t kVarianceRatioTest = 793;
inline constexpr int32_t kExponentialSmoothing = 258;
inline constexpr int32_t kHodrickPrescottFilter = 223;
inline constexpr int32_t kSeasonalAdjustment = 219;
inline constexpr int32_t kCommonSampleStatistics = 260;
inline constexpr int32_t kIndividualSampleStatistics = 267;
inline constexpr int32_t kCovariances = 220;
inline constexpr int32_t kCorrelations = 261;
inline constexpr int32_t kCrossCorrelogram = 259;
inline constexpr int32_t kGrangerCausalityTest = 224;
inline constexpr int32_t kJohansenCointegrationTest = 262;
inline constexpr int32_t kEstimateEquation = 240;
inline constexpr int32_t kEstimateVar = 221;
inline constexpr int32_t kEstimateSystem = 205;
inline constexpr int32_t kStructurePage = 203;

// Options.
inline constexpr int32_t kGeneralOptions = 234;
inline constexpr int32_t kGraphicsDefaults = 245;
inline constexpr int32_t kDatabaseRegistry = 285;
inline constexpr int32_t kCheckUpdatesAtStartup = 305;
inline constexpr int32_t kNoUpdateChecksAtStartup = 306;
inline constexpr int32_t kCheckUpdatesNow = 304;

// Add-ins: the menu's entries, numbered from the first, and "More..." after
// the tenth; an object window's Proc menu numbers its own the same way.
inline constexpr int32_t kMostListedAddins = 10;
inline constexpr int32_t kManageAddins = 24010;
inline constexpr int32_t kDownloadAddins = 1926;
inline constexpr int32_t kFirstGlobalAddin = 24000;
inline constexpr int32_t kMoreGlobalAddins = 24023;
inline constexpr int32_t kFirstObjectAddin = 24012;
inline constexpr int32_t kMoreObjectAddins = 24024;
inline constexpr int32_t kNoAddins = 241;

// Window.
inline constexpr int32_t kCascade = 193;
inline constexpr int32_t kToggleCommandDocking = 194;
inline constexpr int32_t kActivateNext = 198;
inline constexpr int32_t kSwapCommandFocus = 199;
inline constexpr int32_t kCloseAllObjects = 476;
inline constexpr int32_t kCloseAll = 57654;
// The list of open windows, one number a window.
inline constexpr int32_t kFirstListedWindow = 0xFF00;
inline constexpr int32_t kLastListedWindow = 0xFFFE;

// Help.
inline constexpr int32_t kHelpTopics = 1906;
inline constexpr int32_t kBasicCommandReference = 1907;
inline constexpr int32_t kObjectReference = 1900;
inline constexpr int32_t kFunctionReference = 1902;
inline constexpr int32_t kMatrixReference = 1903;
inline constexpr int32_t kProgrammingReference = 1904;
inline constexpr int32_t kUsersGuideOne = 1912;
inline constexpr int32_t kUsersGuideTwo = 1916;
inline constexpr int32_t kCommandReferenceDocument = 1914;
inline constexpr int32_t kObjectReferenceDocument = 1925;
inline constexpr int32_t kSupplement71 = 1927;
inline constexpr int32_t kSupplement72 = 1930;
inline constexpr int32_t kWhatsNew7 = 1913;
inline constexpr int32_t kWhatsNew71 = 1928;
inline constexpr int32_t kReadMe = 1908;
inline constexpr int32_t kSamplePrograms = 1909;
inline constexpr int32_t kHomePage = 1911;
inline constexpr int32_t kUserForum = 1923;
inline constexpr int32_t kAbout = 248;

// File: the recent files, one number a slot.
inline constexpr int32_t kFirstRecentFile = 1400;
inline constexpr int32_t kLastRecentFile = 1409;

// The menu shown when objects are dropped on a window.
inline constexpr int32_t kExecuteDrop = 24330;
inline constexpr int32_t kCancelDrop = 24346;

// Items of the object windows' menus and bars that the frame carries out for
// the window in front: its spreadsheet's switches and edits, Genr for the
// window's object, and the workfile window's "Export to file...".
inline constexpr int32_t kToggleSample = 230;
inline constexpr int32_t kToggleLabel = 231;
inline constexpr int32_t kToggleObsIds = 286;
inline constexpr int32_t kToggleTranspose = 284;
inline constexpr int32_t kClearContents = 266;
inline constexpr int32_t kInsertObservations = 254;
inline constexpr int32_t kDeleteObservations = 255;
inline constexpr int32_t kOpenSelected = 253;
inline constexpr int32_t kRemoveSeries = 252;
inline constexpr int32_t kInsertSeries = 297;
inline constexpr int32_t kGenerateForWindow = 218;
inline constexpr int32_t kExportToFile = 1227;
// An item of the Window menu's range that no menu of this version carries;
// it answers that it is not yet implemented.
inline constexpr int32_t kDeferredWindowItem = 196;

// Items a window carries out itself: saving and storing its object, its
// object's estimation and forecast, reading a text file into it, naming,
// deleting and freezing what it shows, closing it, and the views, one number
// a view code from kFirstView to kLastView.
inline constexpr int32_t kSave = 24333;
inline constexpr int32_t kSaveAs = 24334;
inline constexpr int32_t kStore = 227;
inline constexpr int32_t kUpdate = 238;
inline constexpr int32_t kEstimate = 204;
inline constexpr int32_t kForecast = 212;
inline constexpr int32_t kInsertTextFile = 225;
inline constexpr int32_t kName = 472;
inline constexpr int32_t kDelete = 788;
inline constexpr int32_t kFreeze = 418;
inline constexpr int32_t kClose = 470;
// The frame's Copy of the selected objects, which a window of objects
// carries out.
inline constexpr int32_t kCopySelected = 273;
inline constexpr int32_t kFirstView = 1000;
inline constexpr int32_t kLastView = 1080;
// View 51, a graph's update, has a number of its own, not kFirstView + 51.
inline constexpr int32_t kUpdateViewCode = 51;
inline constexpr int32_t kUpdateView = 1251;
// A number of the windows' range that no menu of this version carries; the
// window in front is given it and passes over it.
inline constexpr int32_t kUncarriedWindowItem = 1199;
// Items a window hands on to the pane of the object window in front, as
// pane commands of their own: the command window bar's Previous and Next
// (Ctrl+Up, Ctrl+Down), which the command pane reads as a recall of the
// older and of the newer line of its history, and three numbers beside them
// that no menu or bar of this version carries and no pane reads.
inline constexpr int32_t kPreviousCommandLine = 1706;
inline constexpr int32_t kNextCommandLine = 1707;
inline constexpr int32_t kUncarriedPaneItems[] = {1708, 1710, 1711};
// The pane commands of Previous and Next; each item's pane command lies as
// far below it.
inline constexpr int32_t kRecallOlderLine = 7;
inline constexpr int32_t kRecallNewerLine = 8;

// A view item: kFirstView + a view code, but for the update view's place.
constexpr bool isViewItem(int32_t id) {
  return id >= kFirstView && id <= kLastView && id != kFirstView + kUpdateViewCode;
}
// An item a window hands on to the pane in front: Previous, Next or one of
// the uncarried pane items.
constexpr bool isPaneItem(int32_t id) {
  if (id == kPreviousCommandLine || id == kNextCommandLine) return true;
  for (const int32_t item : kUncarriedPaneItems)
    if (item == id) return true;
  return false;
}
// The pane command a pane item becomes.
constexpr int32_t paneCommandOfItem(int32_t id) { return id - (kPreviousCommandLine - kRecallOlderLine); }
static_assert(paneCommandOfItem(kNextCommandLine) == kRecallNewerLine);
// What the frame gives the window in front to carry out: the view items and
// the two numbers beside them.
constexpr bool isWindowViewCommand(int32_t id) {
  return isViewItem(id) || id == kUpdateView || id == kUncarriedWindowItem;
}

// The blocks of numbers that items of several menus and bars share; the
// frame answers for the state of every number in them, whichever window is
// in front. The main block: most of the main menu's File, Object, Quick and
// Options items, Window's Activate Next and Swap Command-Edit Focus,
// About, and the window items among them (Sample, Genr, Print, the
// spreadsheet's switches, Estimate, Forecast, the bars' Object button, the
// spool's bar switches). Cascade and Toggle Command Docking lie below it.
inline constexpr int32_t kFirstMainBlock = 195;
inline constexpr int32_t kLastMainBlock = 309;
// The object window block: Close and Name, the bars' View button, the graph
// bar's Zoom and Remove, Close All Objects, the table pane's edit mode,
// title and sort, and the spool's Properties and Close Edit.
inline constexpr int32_t kFirstObjectWindowBlock = 469;
inline constexpr int32_t kLastObjectWindowBlock = 488;
// The data block: Delete and the database window's Delete the Database,
// File's Read, KVB, Write and Import from File, and among them the bars'
// Proc button and Quick's Variance Ratio Test.
inline constexpr int32_t kFirstDataBlock = 786;
inline constexpr int32_t kLastDataBlock = 795;
// The windows' own block: the spool's, the workfile list's, the table's,
// the graph's and the model views' menus number their own items here,
// Export to File among them.
inline constexpr int32_t kFirstWindowOwnBlock = 1210;
inline constexpr int32_t kLastWindowOwnBlock = 1240;
// The help block: the Help menu's items and Add-ins' Download Add-ins; the
// supplement's item is numbered past it.
inline constexpr int32_t kFirstHelpBlock = 1899;
inline constexpr int32_t kLastHelpBlock = 1929;
// The file and edit block: Exit, New Text File, Open's items, Save and Save
// As, the text editor's edit and find items, Paste Special and the drop
// menu's. Paste as New Workfile and the add-ins' numbers lie below it.
inline constexpr int32_t kFirstFileEditBlock = 24309;
inline constexpr int32_t kLastFileEditBlock = 24367;

constexpr bool isInMainBlock(int32_t id) { return id >= kFirstMainBlock && id <= kLastMainBlock; }
constexpr bool isInObjectWindowBlock(int32_t id) {
  return id >= kFirstObjectWindowBlock && id <= kLastObjectWindowBlock;
}
constexpr bool isInDataBlock(int32_t id) { return id >= kFirstDataBlock && id <= kLastDataBlock; }
constexpr bool isInWindowOwnBlock(int32_t id) {
  return id >= kFirstWindowOwnBlock && id <= kLastWindowOwnBlock;
}
constexpr bool isInHelpBlock(int32_t id) { return id >= kFirstHelpBlock && id <= kLastHelpBlock; }
constexpr bool isInFileEditBlock(int32_t id) { return id >= kFirstFileEditBlock && id <= kLastFileEditBlock; }

// Items of a pane's menus and bars that the pane carries out: a table's edit
// mode, title, sort and font (the spool's names font too), the spool's
// display names switch, and the pane's select all, which no menu of this
// version carries.
inline constexpr int32_t kToggleEditMode = 481;
inline constexpr int32_t kTitle = 482;
inline constexpr int32_t kSort = 483;
inline constexpr int32_t kSortAscending = 484;
inline constexpr int32_t kSortDescending = 485;
inline constexpr int32_t kFont = 232;
inline constexpr int32_t kSelectAll = 249;
inline constexpr int32_t kToggleDisplayNames = 6659;

}  // namespace tamrix::gui::menucommand
