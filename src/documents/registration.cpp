#include "documents/registration.h"

#include "documents/fatura_liste.h"
#include "shell/commands.h"

namespace documents {

namespace {

template <class List>
shell::WindowFactory list()
{
    return {shell::instanceOf<List>(), [](const shell::CommandContext& ctx) { List::open(ctx.mainWindow); }};
}

// The two invoice lists ("Fatura-Fiş Listesi", "Fatura-Fiş Satır Listesi").
void registerInvoiceLists()
{
    shell::registerWindow(shell::Window::FaturaListe, list<TFrm_Fatura_Liste>());
    shell::registerWindow(shell::Window::FaturaSatirListe, list<TFrm_Fatura_Liste_Stok>());
}

} // namespace

void registerWindows()
{
    registerInvoiceLists();
}

} // namespace documents
