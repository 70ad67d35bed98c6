#include "store/documentevents.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace store {

namespace {

struct Listener {
    QPointer<QObject> owner;
    DocumentsChanged call;
};

QList<Listener>& listeners()
{
    static QList<Listener> list;
    return list;
}

} // namespace

void onDocumentsChanged(QObject* owner, DocumentsChanged listener)
{
    listeners().append({owner, std::move(listener)});
}

void notifyDocumentsChanged(DocumentTable table)
{
    auto& all = listeners();
    all.removeIf([](const Listener& l) { return l.owner.isNull(); });
    // A copy: a listener may open or close windows that register or go.
    const QList<Listener> snapshot = all;
    for (const Listener& l : snapshot)
        if (!l.owner.isNull())
            l.call(table);
}

} // namespace store
