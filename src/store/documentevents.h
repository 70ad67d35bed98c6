#pragma once
#include "store/newdocument.h"

#include <functional>

class QObject;

// Windows that saved or deleted documents tell the open lists, which re-read. It lives this
// low so that the counter can tell too, without knowing any list.
namespace store {

using DocumentsChanged = std::function<void(DocumentTable table)>;
// The listener lives until `owner` is destroyed.
void onDocumentsChanged(QObject* owner, DocumentsChanged listener);
void notifyDocumentsChanged(DocumentTable table);

} // namespace store
