// The exports of the property-page library: the object layer's class
// objects of the two pages, its error information bound to the host's, and
// the sheet that shows both pages over a property bag.
#include <QApplication>
#include <clocale>
#include <string>

#include "oledb/ui/connection_pages.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"

namespace {

using tamrix::platform::ComResult;
using tamrix::platform::Guid;

using Creator = ComResult (*)(tamrix::platform::Unknown*, const Guid&, void**);

class PageFactory final : public tamrix::platform::ClassFactory {
 public:
  PageFactory(const Guid& clsid, Creator create) : clsid_(clsid), create_(create) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return tamrix::platform::kComNullPointer;
    if (iid == tamrix::platform::kIidUnknown || iid == tamrix::platform::kIidClassFactory) {
      *object = static_cast<ClassFactory*>(this);
      return tamrix::platform::kComOk;
    }
    *object = nullptr;
    return tamrix::platform::kComNoInterface;
  }
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  ComResult createInstance(tamrix::platform::Unknown* outer, const Guid& iid, void** object) override {
    return create_(outer, iid, object);
  }
  ComResult lockServer(bool) override { return tamrix::platform::kComOk; }
  const Guid& clsid() const { return clsid_; }

 private:
  Guid clsid_;
  Creator create_;
};

PageFactory factories[] = {
    {tamrix::oledb::kClsidMyConnTab, &tamrix::oledb::CMyConnTab::create},
    {tamrix::oledb::kClsidMyAdvTab, &tamrix::oledb::CMyAdvTab::create},
};

// A consumer that has no application of the window toolkit gets one for the
// pages, kept to the end of the process.
void ensureApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "TamrixOleDbProvider";
  static char* argv[] = {name, nullptr};
  // The toolkit sets the user's locale for the whole C library; the
  // consumer's numbers keep the notation it had chosen.
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
  const std::string consumerNumeric = numeric != nullptr ? numeric : "C";
  new QApplication(argc, argv);
  std::setlocale(LC_NUMERIC, consumerNumeric.c_str());
}

}  // namespace

#define TAMRIX_PAGES_EXPORT extern "C" __attribute__((visibility("default")))

TAMRIX_PAGES_EXPORT ComResult com_get_class_object(const Guid* clsid, const Guid* iid, void** object) {
  if (clsid == nullptr || iid == nullptr || object == nullptr) return tamrix::platform::kComNullPointer;
  *object = nullptr;
  for (PageFactory& factory : factories) {
    if (factory.clsid() == *clsid) return factory.queryInterface(*iid, object);
  }
  return tamrix::platform::kComClassNotRegistered;
}

TAMRIX_PAGES_EXPORT void com_bind_host_runtime(const tamrix::platform::ComHostRuntime* host) {
  tamrix::platform::comBindHostRuntime(host);
}

TAMRIX_PAGES_EXPORT ComResult editConnectionPages(tamrix::oledb::PropertyBag* bag) {
  ensureApplication();
  return tamrix::oledb::editConnectionPages(bag);
}
