#pragma once
// The one set-up of the XML library, shared by the document and pull
// readers; safe to call from any thread, any number of times.

namespace tamrix::platform::xml {

void setUpXmlParser();

// Frees a text the XML library allocated, through the library's own free
// function, asked of it by a call: the library's variable that holds the
// function would bind a side library to the XML library at its load, where
// a call waits for the first use (platform/sys/deferred_loader.h).
void freeXmlText(void* text);

}  // namespace tamrix::platform::xml
