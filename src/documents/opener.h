#pragma once
#include "store/documentevents.h"
#include "store/newdocument.h"

#include <QVariant>
#include <functional>

class QWidget;

// Opening an existing document in its own editor, wherever it is asked from (lists, ledgers,
// reminders). Each editor registers an opener for its table when its library registers its
// windows; a table with no opener yet answers false and nothing happens.
namespace documents {

enum class OpenMode {
    Edit, // "Düzenle"
    View, // "İncele": nothing can be changed
};

struct OpenRequest {
    store::DocumentTable table = store::DocumentTable::Fatura;
    QVariant id;
    OpenMode mode = OpenMode::Edit;
    QWidget* parent = nullptr;
};

using Opener = std::function<void(const OpenRequest&)>;

void registerOpener(store::DocumentTable table, Opener opener);
bool hasOpener(store::DocumentTable table);
// Shows the document (modal editors return when closed). False when no editor is registered.
bool openDocument(const OpenRequest& request);

// Lists re-read when documents change (see store/documentevents.h).
using store::notifyDocumentsChanged;
using store::onDocumentsChanged;
using ChangeListener = store::DocumentsChanged;

} // namespace documents
