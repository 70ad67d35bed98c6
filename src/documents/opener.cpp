#include "documents/opener.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

namespace documents {

namespace {

QHash<int, Opener>& openers()
{
    static QHash<int, Opener> map;
    return map;
}

struct Listener {
    QPointer<QObject> owner;
    ChangeListener call;
};

QList<Listener>& listeners()
{
    static QList<Listener> list;
    return list;
}

} // namespace

void registerOpener(store::DocumentTable table, Opener opener)
{
    openers().insert(int(table), std::move(opener));
}

bool hasOpener(store::DocumentTable table)
{
    return openers().contains(int(table));
}

bool openDocument(const OpenRequest& request)
{
    const auto it = openers().constFind(int(request.table));
    if (it == openers().constEnd() || !request.id.isValid() || request.id.isNull())
        return false;
    // A copy: the opener may run a modal loop during which registrations change.
    const Opener open = it.value();
    open(request);
    return true;
}

void onDocumentsChanged(QObject* owner, ChangeListener listener)
{
    listeners().append({owner, std::move(listener)});
}

void notifyDocumentsChanged(store::DocumentTable table)
{
    auto& all = listeners();
    all.removeIf([](const Listener& l) { return l.owner.isNull(); });
    const QList<Listener> snapshot = all;
    for (const Listener& l : snapshot)
        if (!l.owner.isNull())
            l.call(table);
}

} // namespace documents
