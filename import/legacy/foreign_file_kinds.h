#pragma once
// The file kinds of READ and WRITE and the text reader's steps that run
// before the file object exists (sniffing, option keywords, the names
// pre-scan) and after it (the read report).

#include <cstdint>
#include <memory>

namespace tamrix {

class FileSpecification;
class ForeignFile;
class ForeignTarget;
struct ForeignFileOptions;

std::unique_ptr<ForeignFile> makeAsciiFile(ForeignFileOptions& options, FileSpecification& file,
                                           ForeignTarget& target);
std::unique_ptr<ForeignFile> makeLotusFile(ForeignFileOptions& options, FileSpecification& file,
                                           ForeignTarget& target);
std::unique_ptr<ForeignFile> makeLotus3File(ForeignFileOptions& options, FileSpecification& file,
                                            ForeignTarget& target);
std::unique_ptr<ForeignFile> makeExcelFile(ForeignFileOptions& options, FileSpecification& file,
                                           ForeignTarget& target);
std::unique_ptr<ForeignFile> makeExcel5File(ForeignFileOptions& options, FileSpecification& file,
                                            ForeignTarget& target);

// Guesses the delimiter and keeps the start of the file for the dialog,
// while the text format asks for it.
void sniffTextFile(ForeignFileOptions& options);
// The option keywords of READ and WRITE (errors 267, 276, 277).
void applyForeignOptionKeywords(ForeignFileOptions& options);
// 1 when the first line of a group's text file holds names; closes the file.
int32_t prescanNames(std::unique_ptr<FileSpecification> file, ForeignFileOptions& options);
// The read report's lines and the report's text window, where there is one.
void showReadReport(ForeignFile& file);

// The options dialog: the text import dialog for a text READ, the
// Import/Export dialog otherwise (foreign_dialogs.cpp). True on OK with the
// options taken.
bool runForeignOptionsDialog(ForeignFileOptions& options);

}  // namespace tamrix
