/*
 * Registers the two tool windows with the shell's command table and connects the tool dialogs to
 * the product and account lists. Each window command passes instance.open a factory lambda and
 * shows the resulting window modeless over the main window. The lists' static hooks are plain
 * function objects: the list windows own the buttons, and the lambdas assigned here decide which
 * dialog each button opens. Editor and label hooks are registered last.
 */
#include "tools/registration.h"

#include "master/cari_liste.h"
#include "master/stok_liste.h"
#include "shell/commands.h"
#include "tools/barkod_yazdir.h"
#include "tools/documentlines.h"
#include "tools/excel_aktar.h"
#include "tools/fiyat_guncelle.h"
#include "tools/labelhooks.h"
#include "ui/windows.h"

namespace tools {

void registerWindows()
{
    shell::registerWindow(shell::Window::FiyatGuncelle,
                          {shell::instanceOf<TFrm_Fiyat_Guncelle>(), [](const shell::CommandContext& ctx) {
                               // The lambda builds the window only when instance.open calls it.
                               auto* w = TFrm_Fiyat_Guncelle::instance.open([] { return new TFrm_Fiyat_Guncelle; });
                               ui::showModeless(w, ctx.mainWindow);
                           }});
    shell::registerWindow(shell::Window::BarkodYazdir,
                          {shell::instanceOf<TFrm_Barkod_Yazdir>(), [](const shell::CommandContext& ctx) {
                               auto* w = TFrm_Barkod_Yazdir::instance.open([] { return new TFrm_Barkod_Yazdir; });
                               ui::showModeless(w, ctx.mainWindow);
                           }});
    // Static members of the list classes: assigning them here decides what the list's bulk VAT,
    // bulk group and import actions open.
    TFrm_Stok_Liste::topluKdv = [](TFrm_Stok_Liste* list) { TFrm_Kdv_Guncelle::open(list); };
    TFrm_Stok_Liste::topluGrup = [](TFrm_Stok_Liste* list) { TFrm_StokGrup_Guncelle::open(list); };
    TFrm_Stok_Liste::exceldenAktar = [](TFrm_Stok_Liste* list) { TFrm_Stok_Excel::open(list); };
    TFrm_Cari_Liste::exceldenAktar = [](TFrm_Cari_Liste* list) { TFrm_Cari_Excel::open(list); };
    registerEditorHooks();
    registerLabelHooks();
}

} // namespace tools
