// SAVE of a spool: the members one after the other as text, CSV or RTF.
// Tables and text objects go through the output filters; graphs only have a
// form in RTF.

#include <cctype>
#include <memory>
#include <string>

#include "objects/label_record.h"
#include "output/spool/rtf_filter.h"
#include "output/sinks/spool.h"
#include "output/spool/spool_object.h"
#include "output/spool/text_filters.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

const char* extensionOf(int32_t format) {
  switch (format) {
    case outputformat::kRtf: return ".rtf";
    case outputformat::kCsv: return ".csv";
    default: return ".txt";
  }
}

SpoolSaveDialog& saveDialog() {
  static SpoolSaveDialog installed = nullptr;
  return installed;
}

// A text of lines, each line a program text of its own form.
void writeLines(Spool& out, std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const size_t length = end == std::string_view::npos ? text.size() : end + 1;
    out.writeProgramText(text.substr(0, length));
    text.remove_prefix(length);
  }
}

// The title and comment lines that lead a member in text and CSV.
void writeLabels(const SpoolViewObject& spool, int32_t i, Spool& out, bool titles, bool comments) {
  if (titles) {
    out.writeProgramText(spool.memberLabel(i, false));
    out.writeCString("\r\n");
    if (!comments) out.writeCString("\r\n");
  }
  if (comments) {
    std::string remarks = spool.memberComment(i);
    if (!remarks.empty()) {
      size_t at = 0;
      while ((at = remarks.find('\n', at)) != std::string::npos) {
        remarks.replace(at, 1, "\r\n");
        at += 2;
      }
      writeLines(out, remarks);
      out.writeCString("\r\n");
    }
    out.writeCString("\r\n");
  }
}

}  // namespace

SpoolSaveOptions SpoolSaveOptions::defaultsFor(const SpoolViewObject& spool) {
  SpoolSaveOptions options;
  if (spool.hasName()) {
    // The name keeps its case, as every path does.
    const std::string name(spool.name());
    options.path = std::string(resolveFilePath(vstring((name + ".txt").c_str()), vstring()).view());
    threadErrorClear();
  }
  return options;
}

void SpoolViewObject::writeText(Spool& out, bool titles, bool comments) {
  for (int32_t i = 0; i < memberCount() && !threadErrorPending(); ++i) {
    nobject* m = member(i);
    writeLabels(*this, i, out, titles, comments);
    if (auto* child = dynamic_cast<SpoolViewObject*>(m)) {
      child->writeText(out, titles, comments);
    } else if (auto* table = dynamic_cast<Table*>(m)) {
      std::unique_ptr<TextObject> text = table->toTextObject(-1, -1, -1, -1, false);
      if (text != nullptr) writeLines(out, text->view());
    } else if (auto* text = dynamic_cast<TextObject*>(m)) {
      text->syncFromWindow();
      writeLines(out, text->view());
    }
    if (!m->isGraph()) out.writeCString("\r\n");
  }
}

void SpoolViewObject::writeThroughFilter(OutputFilter& filter, Spool& out, bool titles, bool comments) {
  for (int32_t i = 0; i < memberCount() && !threadErrorPending(); ++i) {
    nobject* m = member(i);
    writeLabels(*this, i, out, titles, comments);
    if (auto* child = dynamic_cast<SpoolViewObject*>(m)) {
      child->writeThroughFilter(filter, out, titles, comments);
    } else if (auto* table = dynamic_cast<Table*>(m)) {
      // The table's title leads it, as in the text and RTF forms.
      filter.setTableTitle(std::string(table->title().view()));
      filter.writeTable(out, *table, 0, -1, 0, -1, false, false, false, 1.0, nullptr, false);
    } else if (auto* text = dynamic_cast<TextObject*>(m)) {
      filter.writeTextObject(out, *text, 1.0);
    }
    if (!m->isGraph()) out.writeCString("\r\n");
  }
}

void SpoolViewObject::writeRtf(OutputFilter& filter, Spool& out, bool titles, bool comments) {
  for (int32_t i = 0; i < memberCount() && !threadErrorPending(); ++i) {
    nobject* m = member(i);
    if (titles) filter.writeText(out, vstring(memberLabel(i, false).c_str()));
    if (comments && m->labelRecord() != nullptr) {
      const LabelRecord* labels = m->labelRecord();
      for (int32_t k = 0; k < labels->remarks.count(); ++k) filter.writeText(out, *labels->remarks.at(k));
    }
    // The break after the labels is RTF's own control word: through the
    // filter's text writer it would be escaped and show as text.
    if (titles || comments) out.writeCString("\\line\r\n");
    if (auto* child = dynamic_cast<SpoolViewObject*>(m)) {
      child->writeRtf(filter, out, titles, comments);
    } else if (m->isGraph()) {
      if (auto* graph = dynamic_cast<viewObject*>(m)) filter.writeGraph(out, *graph, 1.0);
    } else if (auto* table = dynamic_cast<Table*>(m)) {
      filter.setTableTitle(std::string(table->title().view()));
      filter.writeTable(out, *table, 0, -1, 0, -1, false, false, false, 1.0, nullptr, false);
    } else if (auto* text = dynamic_cast<TextObject*>(m)) {
      filter.writeTextObject(out, *text, 1.0);
    }
  }
}

bool SpoolViewObject::saveToDisk(bool withDialog, std::span<const vstring> optionWords,
                                 const std::string& fileName) {
  if (threadErrorPending()) return false;
  if (!withDialog && fileName.empty()) {
    threadErrorSet(errorcode::kFileNameNotSpecified);
    return false;
  }
  SpoolSaveOptions options = SpoolSaveOptions::defaultsFor(*this);
  bool prompt = withDialog;
  if (!withDialog) {
    for (const vstring& item : optionWords) {
      std::string word(item.view());
      if (word.empty()) continue;
      bool on = true;
      if (word[0] == '+' || word[0] == '-') {
        on = word[0] == '+';
        word.erase(0, 1);
      }
      word = asciiUpperCopy(word);
      const OptionParts parts = optionParts(word);
      if (parts.isSetting && parts.name == "T") {
        const std::string value(parts.value);
        if (value == "TXT" || value == "TEXT") {
          options.format = outputformat::kText;
        } else if (value == "RTF") {
          options.format = outputformat::kRtf;
        } else if (value == "CSV") {
          options.format = outputformat::kCsv;
        } else {
          threadErrorSetWithTexts(errorcode::kInvalidFileType, vstring(),
                                  vstring(std::string(item.view()).c_str()));
          return false;
        }
      } else if (word == "TITLE") {
        options.titles = on;
      } else if (word == "COMMENT") {
        options.comments = on;
      } else if (word == "PROMPT") {
        prompt = true;
      } else {
        threadErrorSetWithTexts(errorcode::kInvalidSaveOption, vstring(),
                                vstring(std::string(item.view()).c_str()));
        return false;
      }
    }
    // The file's name keeps its case: file systems tell cases apart.
    options.path = std::string(resolveFilePath(vstring(fileName.c_str()), vstring()).view());
    if (threadErrorPending()) return false;
  }
  if (prompt) {
    // Without a dialog layer (batch runs) the options stand as given.
    const SpoolSaveDialog dialog = saveDialog();
    if (dialog != nullptr && !dialog(*this, options)) return false;
  }
  if (options.path.empty()) {
    threadErrorSet(errorcode::kFileNameNotSpecified);
    return false;
  }
  vstring path(options.path.c_str());
  if (getFileExtension(path).isEmpty()) path.appendChars(extensionOf(options.format));
  if (!confirmOverwrite(path)) return false;

  // A new file takes the old one's place only once it is whole, so there is
  // nothing to delete first and a failed save leaves the old file as it was.
  DiskSpool out(path, kSpoolCreate);
  if (!out.isOpen()) {
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(errorcode::kUnableToOpen, vstring(), fileWithSystemReason(path.view(), out.openError()));
    }
    return false;
  }
  // Text and CSV files are in one form throughout (ProgramTextSpool).
  ProgramTextSpool text(out);
  if (options.format == outputformat::kCsv) {
    CSVFilter filter;
    writeThroughFilter(filter, text, options.titles, options.comments);
    text.writeCString("\r\n\r\n\r\n");
    text.finish();
  } else if (options.format == outputformat::kRtf) {
    RTFFilter filter;
    filter.writeDocumentHeader(out);
    writeRtf(filter, out, options.titles, options.comments);
    filter.writeTrailer(out);
  } else {
    writeText(text, options.titles, options.comments);
    text.writeCString("\r\n\r\n\r\n");
    text.finish();
  }
  return out.close() && !threadErrorPending();
}

SpoolSaveDialog installSpoolSaveDialog(SpoolSaveDialog dialog) {
  const SpoolSaveDialog previous = saveDialog();
  saveDialog() = dialog;
  return previous;
}

}  // namespace tamrix
