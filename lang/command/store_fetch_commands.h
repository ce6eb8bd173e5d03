#pragma once
// The STORE and FETCH command words: objects of the active page into
// databases and files of their own, and back.

namespace tamrix {

void registerStoreFetchCommands();

}  // namespace tamrix
