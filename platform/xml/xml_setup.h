#pragma once
// The one set-up of the XML library, shared by the document and pull
// readers; safe to call from any thread, any number of times.

namespace tamrix::platform::xml {

void setUpXmlParser();

}  // namespace tamrix::platform::xml
