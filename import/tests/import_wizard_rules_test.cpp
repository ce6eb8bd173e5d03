// The wizard's rules that need no window: how many pages each source gets,
// the step captions, and the mode bits a page loads its preview with.

#include "import/preview/import_wizard.h"

#include <gtest/gtest.h>

#include "import/preview/data_preview.h"
#include "import/preview/read_spec.h"

namespace tamrix {
namespace {

TEST(ImportWizardRules, PagesByTheSourceAndWhereItComesFrom) {
  const struct {
    int32_t format;
    bool binary, fromFile;
    int32_t pages;
  } cases[] = {
      {113, false, true, 3}, {113, false, false, 3}, {114, true, true, 2},   {113, true, true, 2},
      {115, false, true, 2}, {118, false, false, 1}, {121, false, false, 1}, {117, false, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    ReadSpec spec(c.format);
    spec.binaryFile = c.binary ? 1 : 0;
    EXPECT_EQ(wizardPageCount(spec, c.fromFile), c.pages);
  }
}

TEST(ImportWizardRules, StepCaptionsNameTheKindAndTheSteps) {
  ReadSpec text(113);
  EXPECT_EQ(wizardStepCaption(text, 113, true, 1, 4), "Text Read - Step 1 of 4");
  EXPECT_EQ(wizardStepCaption(text, 113, false, 3, 3), "Text Clipboard Read - Step 3 of 3");
  ReadSpec binary(114);
  binary.binaryFile = 1;
  EXPECT_EQ(wizardStepCaption(binary, 114, true, 1, 2), "Binary Read - Step 1 of 2");
}

TEST(ImportWizardRules, LoadBitsBySource) {
  const struct {
    const char* what;
    int32_t format, binary, fieldType, formatKind, pageBits, bits;
  } cases[] = {
      {"text adds raw fields", 113, 0, 0, 3, 2, 2 | kPreviewRawFields},
      {"binary trades raw fields for bytes", 113, 1, 0, 3, 3 | kPreviewRawFields, 3 | kPreviewBinary},
      {"a C scanf statement reads typed fields", 113, 0, 2, 2, 2 | kPreviewRawFields, 2},
      {"other statements keep raw fields", 113, 0, 2, 0, 2, 2 | kPreviewRawFields},
      {"spreadsheet range page", 121, 0, 0, 3, 0x202, 0x202 | kPreviewRawFields},
      {"html", 117, 0, 0, 3, 2, 2 | kPreviewRawFields},
      {"no source", -1, 0, 0, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReadSpec spec(c.format);
    spec.binaryFile = c.binary;
    spec.fieldType = c.fieldType;
    spec.formatKind = c.formatKind;
    EXPECT_EQ(previewLoadBits(c.pageBits, spec), c.bits);
  }
}

}  // namespace
}  // namespace tamrix
