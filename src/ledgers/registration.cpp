/*
 * Registers the ledger windows with the shell's commands: the receipt editors through their own
 * registration calls, and the six movement and balance lists through registerList, each as one
 * modeless window per list.
 */
#include "ledgers/registration.h"

#include "ledgers/cari_fis_kit.h"
#include "ledgers/stok_fis_registration.h"
#include "ledgers/cari_bakiye.h"
#include "ledgers/cari_hareket.h"
#include "ledgers/kasa_bakiye.h"
#include "ledgers/kasa_hareket.h"
#include "ledgers/stok_bakiye.h"
#include "ledgers/stok_hareket.h"
#include "shell/commands.h"

namespace ledgers {

namespace {

// A modeless list with one instance: the command opens it or brings it forward.
template <class W>
void registerList(shell::Window window)
{
    // The first entry lets the shell find the live window of type W; the lambda is captureless and
    // opens the list over the context's main window.
    shell::registerWindow(window, {shell::instanceOf<W>(), [](const shell::CommandContext& ctx) { W::open(ctx.mainWindow); }});
}

} // namespace

void registerWindows()
{
    registerAccountCashReceipts();
    registerReceiptEditors();
    registerList<TFrm_Stok_Hareket>(shell::Window::StokHareket);
    registerList<TFrm_Stok_Bakiye>(shell::Window::StokDurum);
    registerList<TFrm_Cari_Hareket>(shell::Window::CariHareket);
    registerList<TFrm_Cari_Bakiye>(shell::Window::CariBakiye);
    registerList<TFrm_Kasa_Hareket>(shell::Window::KasaHareket);
    registerList<TFrm_Kasa_Bakiye>(shell::Window::KasaBakiye);
}

} // namespace ledgers
