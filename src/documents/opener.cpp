#include "documents/opener.h"

#include <QHash>

namespace documents {

namespace {

QHash<int, Opener>& openers()
{
    static QHash<int, Opener> map;
    return map;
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

} // namespace documents
