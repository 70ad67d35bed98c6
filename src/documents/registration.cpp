/*
 * Wires the document module into the shell: each editor gets a window factory for new documents
 * and an opener for existing ones, and the editors add hooks that put tabs or behaviour into other
 * editors; the lists and the reminder window get plain factories. Until registerWindows has run,
 * openDocument answers false for these tables and the shell has no factory for their windows. The
 * invoice editor's print hook is where a PrintScope wraps the template window, so the editor's
 * unsaved rows are what gets printed.
 */
#include "documents/registration.h"

#include "documents/efatura.h"
#include "documents/fatura.h"
#include "documents/fatura_liste.h"
#include "documents/irsaliye.h"
#include "documents/irsaliye_liste.h"
#include "documents/islem_gecmisi.h"
#include "documents/opener.h"
#include "documents/print.h"
#include "documents/siparis.h"
#include "documents/siparis_liste.h"
#include "documents/uyari.h"
#include "shell/commands.h"

namespace documents {

namespace {

void registerInvoiceEditor()
{
    // The editor writes its new document itself, in a transaction of its own.
    shell::WindowFactory factory;
    factory.isOpen = shell::instanceOf<TFrm_Fatura>();
    factory.open = [](const shell::CommandContext& ctx) {
        // A command without a document kind opens nothing, since a new document needs its kind's
        // tipi.
        if (ctx.kind)
            TFrm_Fatura::openNew(ctx.kind->tipi, ctx.mainWindow);
    };
    factory.startsOwnDocument = true;
    shell::registerWindow(shell::Window::Fatura, factory);
    registerOpener(store::DocumentTable::Fatura,
                   [](const OpenRequest& r) {
                       // The requested mode first goes through modeForOpening with the id and
                       // parent; the dispatch and order openers pass it unchanged.
                       TFrm_Fatura::openExisting(r.id, OpenMode(modeForOpening(r.id, int(r.mode), r.parent)), r.parent);
                   });
    registerEInvoiceEditor();
    // "Yazdır": the template window, on the editor's own unsaved rows.
    TFrm_Fatura::setPrintHook([](TFrm_Fatura* editor) {
        Document* doc = editor->document();
        {
            PrintScope scope(store::DocumentTable::Fatura, doc->header(), doc->lines());
            printDocument(store::DocumentTable::Fatura, doc->id(), PrintAction::preview(), editor);
        }
        editor->refreshAll();
    });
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
    // Added to invoice editors; the cast rests on this hook being registered for the Fatura table
    // only.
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
    // The order tab goes on both invoice and dispatch editors.
    DocumentEditor::addEditorHook(store::DocumentTable::Fatura, addOrderTab);
    DocumentEditor::addEditorHook(store::DocumentTable::Irsaliye, addOrderTab);
    // The order list's "Aktar": the new document is filled from the order it hands over.
    DocumentEditor::addEditorHook(store::DocumentTable::Fatura, deliverPendingOrder);
    DocumentEditor::addEditorHook(store::DocumentTable::Irsaliye, deliverPendingOrder);
}

template <class List>
shell::WindowFactory list()
{
    // Each list is a single window: isOpen asks for its instance and open goes through List::open.
    return {shell::instanceOf<List>(), [](const shell::CommandContext& ctx) { List::open(ctx.mainWindow); }};
}

// The two invoice lists ("Fatura-Fiş Listesi", "Fatura-Fiş Satır Listesi").
void registerInvoiceLists()
{
    shell::registerWindow(shell::Window::FaturaListe, list<TFrm_Fatura_Liste>());
    shell::registerWindow(shell::Window::FaturaSatirListe, list<TFrm_Fatura_Liste_Stok>());
    shell::registerWindow(shell::Window::IrsaliyeListe, list<TFrm_Irsaliye_Liste>());
    shell::registerWindow(shell::Window::SiparisListe, list<TFrm_Siparis_Liste>());
    shell::registerWindow(shell::Window::SiparisIzleme, list<TFrm_Siparis_Liste_Stok>());
    // The change log window is registered like the lists.
    shell::registerWindow(shell::Window::IslemGecmisi, list<TFrm_Islem_Gecmisi>());
}

// "Hatırlatıcı": modal, at login too.
void registerReminders()
{
    // TFrm_Uyari::run is the reminder window's only entry here, used by this command as well as at
    // login.
    shell::registerWindow(shell::Window::Hatirlatici, {shell::instanceOf<TFrm_Uyari>(),
                                                        [](const shell::CommandContext& ctx) { TFrm_Uyari::run(ctx.mainWindow); }});
}

} // namespace

void registerWindows()
{
    registerInvoiceEditor();
    registerDispatchEditor();
    registerOrderEditor();
    registerInvoiceLists();
    registerReminders();
}

} // namespace documents
