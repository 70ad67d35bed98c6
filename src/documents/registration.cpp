#include "documents/registration.h"

#include "documents/fatura.h"
#include "documents/irsaliye.h"
#include "documents/siparis.h"
#include "documents/opener.h"
#include "shell/commands.h"

namespace documents {

namespace {

void registerInvoiceEditor()
{
    // The editor writes its new document itself, in a transaction of its own.
    shell::WindowFactory factory;
    factory.isOpen = shell::instanceOf<TFrm_Fatura>();
    factory.open = [](const shell::CommandContext& ctx) {
        if (ctx.kind)
            TFrm_Fatura::openNew(ctx.kind->tipi, ctx.mainWindow);
    };
    factory.startsOwnDocument = true;
    shell::registerWindow(shell::Window::Fatura, factory);
    registerOpener(store::DocumentTable::Fatura,
                   [](const OpenRequest& r) { TFrm_Fatura::openExisting(r.id, r.mode, r.parent); });
}

void registerDispatchEditor()
{
    shell::WindowFactory factory;
    factory.isOpen = shell::instanceOf<TFrm_Irsaliye>();
    factory.open = [](const shell::CommandContext& ctx) {
        if (ctx.kind)
            TFrm_Irsaliye::openNew(ctx.kind->tipi, ctx.mainWindow);
    };
    factory.startsOwnDocument = true;
    shell::registerWindow(shell::Window::Irsaliye, factory);
    registerOpener(store::DocumentTable::Irsaliye,
                   [](const OpenRequest& r) { TFrm_Irsaliye::openExisting(r.id, r.mode, r.parent); });
    DocumentEditor::addEditorHook(store::DocumentTable::Fatura,
                                  [](DocumentEditor* e) { addDispatchTabs(static_cast<TFrm_Fatura*>(e)); });
}

void registerOrderEditor()
{
    shell::WindowFactory factory;
    factory.isOpen = shell::instanceOf<TFrm_Siparis>();
    factory.open = [](const shell::CommandContext& ctx) {
        if (ctx.kind)
            TFrm_Siparis::openNew(ctx.kind->tipi, ctx.mainWindow);
    };
    factory.startsOwnDocument = true;
    shell::registerWindow(shell::Window::Siparis, factory);
    registerOpener(store::DocumentTable::Siparis,
                   [](const OpenRequest& r) { TFrm_Siparis::openExisting(r.id, r.mode, r.parent); });
    DocumentEditor::addEditorHook(store::DocumentTable::Fatura, addOrderTab);
    DocumentEditor::addEditorHook(store::DocumentTable::Irsaliye, addOrderTab);
}

} // namespace

void registerWindows()
{
    registerInvoiceEditor();
    registerDispatchEditor();
    registerOrderEditor();
}

} // namespace documents
