#pragma once
// The small questions that stores, fetches and the outside databases ask by
// name: a name for a fetched object ("DB_BadFetchName"), a name a database
// refuses ("DB_BadObjName") or proposes ("DB_BadObjName2"), the file of a
// TSD store ("DB_StoreDB"), the CBOC service's fetch, configuration and
// password dialogs and the Haver and KVB fetch questions. Each is a
// template whose controls carry the ids of the engine's record.

namespace tamrix::dbui {

void installQuestionDialogs();

}  // namespace tamrix::dbui
