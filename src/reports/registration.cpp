#include "reports/registration.h"

#include "reports/cari_rapor.h"
#include "reports/fatura_rapor.h"
#include "reports/irsaliye_rapor.h"
#include "reports/kasa_rapor.h"
#include "reports/raporlar.h"
#include "reports/stok_rapor.h"
#include "ui/errorbox.h"

namespace reports {

namespace {

// One window of a kind at a time; it frees itself when closed.
template <class W>
TFrm_Raporlar::Opener opener()
{
    return [](int mode, QWidget* parent) {
        // The lookups are read while the window is made.
        ui::guarded(parent, [&] {
            W* w = W::instance.open([&] { return new W(mode, parent); });
            ui::execModal(w);
        });
    };
}

} // namespace

void registerWindows()
{
    TFrm_Raporlar::setOpener(TFrm_Raporlar::ReportWindow::Cari, opener<TFrm_Cari_Rapor>());
    TFrm_Raporlar::setOpener(TFrm_Raporlar::ReportWindow::Kasa, opener<TFrm_Kasa_Rapor>());
    TFrm_Raporlar::setOpener(TFrm_Raporlar::ReportWindow::Stok, opener<TFrm_Stok_Rapor>());
    TFrm_Raporlar::setOpener(TFrm_Raporlar::ReportWindow::Fatura, opener<TFrm_Fatura_Rapor>());
    TFrm_Raporlar::setOpener(TFrm_Raporlar::ReportWindow::Irsaliye, opener<TFrm_Irsaliye_Rapor>());
}

} // namespace reports
