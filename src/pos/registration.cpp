#include "registration.h"

#include "fiyat_okut.h"
#include "hizli_satis.h"
#include "ozel_barkod.h"
#include "pos/quicksale.h"
#include "pos/receiptprinter_page.h"
#include "shell/commands.h"
#include "shell/shutdown.h"
#include "ui/windows.h"

namespace pos {

void registerWindows()
{
    shell::registerWindow(shell::Window::HizliSatis,
                          {[] { return bool(TFrm_Hizli_Satis::instance); },
                           [](const shell::CommandContext& ctx) {
                               // The main window has written the new sale (ctx.document).
                               TFrm_Hizli_Satis* w =
                                   TFrm_Hizli_Satis::instance.open([&] { return new TFrm_Hizli_Satis(ctx.mainWindow); });
                               w->sale()->adoptStartedSale();
                               ui::execModal(w);
                           }});
    // The main window's "Fiyat Gör" and F12 at the counter.
    shell::registerWindow(shell::Window::FiyatGor, {{}, [](const shell::CommandContext& ctx) {
                              TFrm_Fiyat_Okut w(ctx.mainWindow);
                              w.exec();
                          }});
    shell::registerWindow(shell::Window::OzelBarkod,
                          {[] { return bool(TFrm_Ozel_Barkod::instance); },
                           [](const shell::CommandContext&) {
                               // A top-level window of its own, modal over the main window.
                               TFrm_Ozel_Barkod* w = TFrm_Ozel_Barkod::instance.open([] { return new TFrm_Ozel_Barkod; });
                               ui::execModal(w);
                           }});
    // The till's receipt printer, a page of "Ayarlar".
    shell::addSettingsPage(QStringLiteral("fis_yazici"),
                           {QStringLiteral("Fiş Yazıcısı"), [](QWidget* parent) { return new PrinterSettingsPage(parent); }});
    // A till told to stop drops its open sale as SATIŞ İPTAL does.
    shell::onShutdown([] {
        if (TFrm_Hizli_Satis::instance)
            TFrm_Hizli_Satis::instance->sale()->discard();
    });
}

} // namespace pos
